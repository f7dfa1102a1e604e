"""The Python face that each entry of the operations' catalog gives: every English form called by
keyword as its entry's example shows gives the example's result, __all__ and the README's table
come from the catalog, and arguments are bound and refused as a Python function binds them."""

import ast
import inspect
import os
import pathlib
import sys
import tempfile
import unittest

import lexomat

SOURCE = os.path.join(os.path.dirname(__file__), "..", "..")
sys.path.insert(0, os.path.join(SOURCE, "python"))
import readme_table  # noqa: E402


def english_entries():
    return lexomat._lexomat._english


def keyword_call(test, function, example):
    """The example's call with every argument by keyword; one of two or more given by position
    would let a swap of two keywords in the catalog pass unseen."""
    call = ast.parse(example, mode="eval").body
    test.assertIsInstance(call, ast.Call)
    values = [ast.literal_eval(a) for a in call.args]
    keywords = {k.arg: ast.literal_eval(k.value) for k in call.keywords}
    if len(values) + len(keywords) > 1:
        test.assertEqual(values, [], f"{example}: give every argument by keyword")
    names = [p for p in inspect.signature(function).parameters if p not in ("errors",)]
    keywords.update(zip(names, values))
    return keywords


class ExamplesTest(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.addCleanup(os.chdir, os.getcwd())
        os.chdir(folder.name)  # log()'s file lands here

    def fixture_bot(self):
        """A bot whose base holds кот with the answers мяу and гав."""
        path = tempfile.mktemp(suffix=".ini", dir=os.getcwd())
        bot = lexomat.vBot()
        bot.base = lexomat.vDataForBase(path)
        bot.AddVoprosOtvet("кот", "мяу")
        bot.AddVoprosOtvet("кот", "гав")
        return bot

    def test_every_english_form_gives_its_example_called_by_keyword(self):
        for holder, name, operation, _, _, example, result in english_entries():
            with self.subTest(operation=operation, example=example):
                self.assertIsNotNone(example, f"{operation} has no Python example")
                function = getattr(self.fixture_bot() if holder == "bot" else lexomat, name)
                self.assertTrue(example.startswith(("bot." if holder == "bot" else "") + name + "("))
                got = function(**keyword_call(self, function, example))
                self.assertEqual(repr(got) if got is not None else "", result)

    def test_keywords_bind_by_name(self):
        self.assertEqual(lexomat.find_in_range("abcabc", "c", first=4, last=6), 6)
        self.assertEqual(lexomat.find_in_range("abcabc", "c", last=6, first=4), 6)
        self.assertEqual(lexomat.find_in_range("abcabc", "c", first=1, last=2), 0)
        self.assertEqual(lexomat.count_within("ababab", "ab", minimum=1, maximum=3), 3)
        self.assertEqual(lexomat.copy(count=2, index=3, text="abcdef"), "cd")
        self.assertEqual(lexomat.between("<b>x</b>", end="</b>", start="<b>"), "x")

    def test_docstrings_show_the_example(self):
        for holder, name, _, _, _, example, result in english_entries():
            function = getattr(lexomat.vBot if holder == "bot" else lexomat, name)
            shown = ">>> " + ("" if holder == "bot" else "lexomat.") + example
            with self.subTest(name=name):
                self.assertIn(shown + ("\n" + result if result else ""), function.__doc__)
                self.assertTrue(function.__doc__.split("\n")[0].endswith("."), name)


class DocstringsTest(unittest.TestCase):
    def callables(self):
        for name in lexomat.__all__:
            if callable(getattr(lexomat, name)) and not isinstance(getattr(lexomat, name), type):
                yield name, getattr(lexomat, name), False
        for cls in (lexomat.vText, lexomat.vDataForBase, lexomat.vBot):
            for name in dir(cls):
                if not name.startswith("_") and callable(getattr(cls, name)):
                    yield f"{cls.__name__}.{name}", getattr(cls, name), cls is not lexomat.vText

    def test_in_pythons_form_and_words(self):
        """A summary line that is a sentence, a blank line after it; no words of the command
        line, and the GIL named only where files are worked with."""
        for name, function, reaches_files in self.callables():
            doc = function.__doc__
            with self.subTest(name=name):
                lines = doc.split("\n")
                self.assertTrue(lines[0].endswith("."), lines[0])
                self.assertTrue(lines[0][0].isupper(), lines[0])
                self.assertEqual(lines[1] if len(lines) > 1 else "", "")
                for word in ("--json", "lexomat-cli", "1 when", "session"):
                    self.assertNotIn(word, doc)
                files = reaches_files and not hasattr(lexomat.vText, name.split(".")[-1])
                self.assertEqual("GIL" in doc, files)


class NamesTest(unittest.TestCase):
    def test_all_holds_every_module_function_of_the_catalog(self):
        functions = {e[1] for e in english_entries() if e[0] == "module"}
        primitives = {e[0] for e in lexomat._lexomat._operations if e[1] == "module"}
        self.assertLessEqual(functions | primitives, set(lexomat.__all__))
        for name in lexomat.__all__:
            self.assertTrue(hasattr(lexomat, name), name)
        self.assertNotIn("AddVoprosOtvet", lexomat.__all__)  # a method, not a function

    def test_a_bots_english_names_come_first(self):
        names = lexomat.vBot().__dir__()
        english = [e[1] for e in english_entries() if e[0] == "bot"]
        self.assertEqual(names[:len(english)], english)
        self.assertLess(names.index("otvet"), names.index("GetOtvet"))
        self.assertLess(names.index("GetOtvet"), names.index("__init__"))
        self.assertEqual(sorted(names), dir(lexomat.vBot()))

    def test_the_readme_table_is_the_catalogs(self):
        with open(os.path.join(SOURCE, "README.md"), encoding="utf-8") as f:
            readme = f.read()
        start = readme.index("<!-- Python names: made by python/readme_table.py -->\n")
        end = readme.index("<!-- end of Python names -->")
        shown = readme[readme.index("\n", start) + 1:end]
        self.assertEqual(shown, readme_table.table(lexomat),
                         "paste the output of python/readme_table.py into the README")


class ArgumentsTest(unittest.TestCase):
    """Refusals in Python's words, naming the function and the argument."""

    def test_refusals(self):
        bot = lexomat.vBot()
        cases = [
            (lambda: lexomat.copy("abc", 1), TypeError,
             "copy() missing 1 required positional argument: 'count'"),
            (lambda: lexomat.copy("abc"), TypeError,
             "copy() missing 2 required positional arguments: 'index' and 'count'"),
            (lambda: lexomat.find_in_range("a"), TypeError,
             "find_in_range() missing 3 required positional arguments: 'phrase', 'first', "
             "and 'last'"),
            (lambda: lexomat.copy("abc", 1, 1, 1), TypeError,
             "copy() takes 3 positional arguments but 4 were given"),
            (lambda: lexomat.equal("a", "b", True, 1), TypeError,
             "equal() takes from 2 to 3 positional arguments but 4 were given"),
            (lambda: lexomat.vText().CutDo("a"), TypeError,
             "vText.CutDo() missing 1 required positional argument: 'razd'"),
            (lambda: bot.next_answer(1), TypeError,
             "vBot.next_answer() takes 0 positional arguments but 1 was given"),
            (lambda: lexomat.copy("abc", 1, count=1, text="x"), TypeError,
             "copy() got multiple values for argument 'text'"),
            (lambda: lexomat.copy("abc", 1, 1, size=1), TypeError,
             "copy() got an unexpected keyword argument 'size'"),
            (lambda: lexomat.copy(1, 1, 1), TypeError,
             "copy() argument 'text' must be str or bytes, not int"),
            (lambda: lexomat.copy("abc", 1.5, 1), TypeError,
             "copy() argument 'index' must be int, not float"),
            (lambda: lexomat.copy("abc", True, 1), TypeError,
             "copy() argument 'index' must be int, not bool"),
            (lambda: lexomat.char_at("abc", False), TypeError,
             "char_at() argument 'position' must be int, not bool"),
            (lambda: lexomat.copy("abc", 2**31, 1), OverflowError,
             "copy() argument 'index' must lie in -2147483648..2147483647"),
            (lambda: lexomat.Copy("abc", 2**70, 1), OverflowError,
             "Copy() argument 'index' is out of range"),
            (lambda: lexomat.matches_mask("к_т", "кот", "__"), ValueError,
             "matches_mask() argument 'wildcard' must be one character"),
            (lambda: lexomat.swap_case("a", fold_lookalikes="yes"), TypeError,
             "swap_case() argument 'fold_lookalikes' must be bool or None, not str"),
            (lambda: bot.log("x\0y", "line"), ValueError,
             "vBot.log() argument 'file_name' holds a zero byte"),
            (lambda: bot.log(3, "line"), TypeError,
             "vBot.log() argument 'file_name' must be str, bytes or os.PathLike, not int"),
        ]
        for call, kind, message in cases:
            with self.subTest(message=message):
                with self.assertRaises(kind) as caught:
                    call()
                self.assertTrue(str(caught.exception).startswith(message), str(caught.exception))

    def test_a_flag_takes_bool_and_int(self):
        self.assertTrue(lexomat.equal("A", "a", ignore_case=True))
        self.assertTrue(lexomat.equal("A", "a", ignore_case=1))
        self.assertTrue(lexomat.vText().Sravnit("A", "a", 1))

    def test_fields_refuse_in_pythons_words(self):
        v = lexomat.vText()
        cases = [
            (lambda: setattr(v, "pos", True), TypeError, "'pos' must be int, not bool"),
            (lambda: setattr(v, "pos", "1"), TypeError, "'pos' must be int, not str"),
            (lambda: setattr(v, "pos", 2**31), OverflowError, "'pos' must lie in"),
            (lambda: setattr(lexomat.vBot(), "otvet", 1), TypeError,
             "'otvet' must be str, not int"),
            (lambda: setattr(lexomat.options, "fold_lookalikes", "yes"), TypeError,
             "'fold_lookalikes' must be bool, not str"),
            (lambda: lexomat.vDataForBase(1), TypeError,
             "vDataForBase() argument 'path' must be str, bytes or os.PathLike, not int"),
            (lambda: lexomat.vDataForBase(), TypeError,
             "vDataForBase() missing 1 required positional argument: 'path'"),
            (lambda: lexomat.vDataForBase("a", "b"), TypeError,
             "vDataForBase() takes 1 positional argument but 2 were given"),
            (lambda: lexomat.vDataForBase(file="a"), TypeError,
             "vDataForBase() got an unexpected keyword argument 'file'"),
            (lambda: lexomat.vText(1), TypeError, "vText() takes no arguments"),
            (lambda: lexomat.vBot(base=None), TypeError, "vBot() takes no arguments"),
            (lambda: setattr(lexomat.vBot(), "base", "base.ini"), TypeError,
             "expected vDataForBase or None, got str"),
        ]
        for call, kind, message in cases:
            with self.subTest(message=message):
                with self.assertRaisesRegex(kind, "^" + message.replace("(", r"\(")
                                            .replace(")", r"\)")):
                    call()
        v.pos = 7
        self.assertEqual(v.pos, 7)

    def test_paths_may_be_path_objects(self):
        with tempfile.TemporaryDirectory() as folder:
            path = pathlib.Path(folder) / "база.ini"
            bot = lexomat.vBot()
            bot.base = lexomat.vDataForBase(path)
            self.assertTrue(bot.add_answer("кот", "мяу"))
            self.assertTrue(bot.base.BaseFileExists(path))
            bot.log(pathlib.Path(folder) / "bot.log", b"\xef")  # a path goes with bytes too
            self.assertEqual((pathlib.Path(folder) / "bot.log").read_bytes(), b"\xef\r\n")


class FoldingTest(unittest.TestCase):
    def test_per_call_and_the_process_default(self):
        self.assertEqual(lexomat.swap_case("πора", fold_lookalikes=True), "ПОРА")
        with self.assertRaises(lexomat.EConvertError):
            lexomat.swap_case("πора")
        with self.assertRaises(lexomat.EConvertError):
            lexomat.vText().Caps("πора", fold_lookalikes=False)
        lexomat.options.fold_lookalikes = True
        self.addCleanup(setattr, lexomat.options, "fold_lookalikes", False)
        self.assertEqual(lexomat.swap_case("πора"), "ПОРА")
        self.assertEqual(lexomat.swap_case("πора", fold_lookalikes=None), "ПОРА")
        with self.assertRaises(lexomat.EConvertError):
            lexomat.swap_case("πора", fold_lookalikes=False)

    def test_fold_returns_the_folded_text(self):
        self.assertEqual(lexomat.fold("πора"), "пора")
        self.assertEqual(lexomat.fold(text="ｐｏｒａ"), "pora")
        self.assertEqual(lexomat.fold("☺ и π"), "☺ и п")  # what imitates no letter stays
        self.assertEqual(lexomat.fold("привет"), "привет")
        with self.assertRaisesRegex(TypeError, "must be str"):
            lexomat.fold(b"x")


if __name__ == "__main__":
    unittest.main()
