"""The module's Python forms beside the library's names: English functions and bot methods,
refusals as ValueError, errors= on text that enters, EConvertError's place, __version__, and an
example bot that mypy --strict accepts against the stubs."""

import codecs
import io
import os
import pickle
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

import lexomat
from lexomat.examples import bot as example_bot

SOURCE = os.path.join(os.path.dirname(__file__), "..", "..")
SAMPLES = {"text": "Пpивeт, ghbdtn кот|мир", "character": "т", "buffer": "ab",
           "filename": "x.log", "int": 2, "unsigned": 3, "flag": True}


def temporary_bot(test):
    folder = tempfile.TemporaryDirectory()
    test.addCleanup(folder.cleanup)
    path = os.path.join(folder.name, "база.ini")
    bot = lexomat.vBot()
    bot.base = lexomat.vDataForBase(path)
    return bot, path


class EnglishNamesTest(unittest.TestCase):
    def test_every_stateless_operation_is_a_function_giving_the_same(self):
        english = {e[2]: e for e in lexomat._lexomat._english}
        for name, subject, _, params in lexomat._lexomat._operations:
            if subject not in ("module", "text"):
                continue
            with self.subTest(operation=name):
                holder, function, _, _, english_params, _, _ = english[name]
                self.assertEqual(holder, "module")
                library = getattr(lexomat, name, None) or getattr(lexomat.vText(), name)
                args = [SAMPLES[kind] for _, kind, _, _ in params]
                given = [a for a, p in zip(args, english_params) if p[3] is not Ellipsis]
                try:
                    expected = library(*args)
                except (lexomat.ERangeError, lexomat.EConvertError) as e:
                    expected = type(e)
                try:
                    got = getattr(lexomat, function)(*given)
                except (lexomat.ERangeError, lexomat.EConvertError) as e:
                    got = type(e)
                self.assertEqual(got, expected)

    def test_every_bot_operation_is_a_method(self):
        english = {e[2]: e[1] for e in lexomat._lexomat._english if e[0] == "bot"}
        bot_operations = {e[0] for e in lexomat._lexomat._operations if e[1] == "bot"}
        self.assertEqual(set(english), bot_operations)
        for function in english.values():
            self.assertTrue(callable(getattr(lexomat.vBot, function)), function)

    def test_keywords_and_defaults(self):
        self.assertEqual(lexomat.cut_before(text="123-456", separator="3-"), ("12", "456"))
        self.assertEqual(lexomat.fix_layout("Hello, ghbdtn"), "Hello, привет")
        self.assertTrue(lexomat.equal("Кот", "кот", ignore_case=True))
        self.assertFalse(lexomat.equal("Кот", "кот"))
        self.assertEqual(lexomat.replace_phrase("Кот и КОТ", "кот", "Пёс"), "Кот и КОТ")
        self.assertEqual(lexomat.replace_chars("peku", source="pekuE", target="рекие"),
                         ("реки", True))
        self.assertEqual(lexomat.replace_chars("кот", "pe", "ре"), ("кот", False))
        self.assertEqual(lexomat.transliterate("жук", prefix="ab"), "ab>|<yk")
        self.assertEqual(lexomat.cut_before(b"a|b", b"|"), (b"a", b"b"))
        with self.assertRaisesRegex(TypeError, "unexpected keyword argument 'changed'"):
            lexomat.replace_chars("peku", changed=True, source="p", target="р")
        with self.assertRaisesRegex(TypeError, r"^cut_before\(\) takes 2 positional arguments "
                                               "but 3 were given$"):
            lexomat.cut_before("a", "b", "c")

    def test_refused_input_raises_value_error(self):
        cases = [
            (lambda: lexomat.transliterate("ж" * 85), "254"),  # 255 characters
            (lambda: lexomat.transliterate("ж" * 84, prefix="abc"), "254"),
            (lambda: lexomat.transliterate("a\0b"), "zero byte"),
            (lambda: lexomat.replace_chars("abc", "ab", "x"), "shorter"),
            (lambda: lexomat.matches_mask("к_т", "кот", "__"), "one character"),
        ]
        for call, message in cases:
            with self.subTest(message=message):
                with self.assertRaisesRegex(ValueError, message):
                    call()
        self.assertEqual(len(lexomat.transliterate("ж" * 84)), 252)
        # The library's form keeps its buffer's rule: cut short, without a word.
        self.assertEqual(lexomat.vText().Transliter("ж" * 100), ">|<" * 84)


class BotRefusalTest(unittest.TestCase):
    def test_refused_is_not_already_there(self):
        bot, path = temporary_bot(self)
        self.assertTrue(bot.add_answer("кот", "мяу"))
        self.assertFalse(bot.add_answer("кот", "мяу"))  # already there
        with open(path, "rb") as f:
            before = f.read()
        for question, answer in [("a", "x|y"), ("q=1", "ok"), ("multi", "line1\nline2"),
                                 ("line\r", "ok")]:
            with self.subTest(question=question, answer=answer):
                self.assertFalse(bot.AddVoprosOtvet(question, answer))  # the library's form
                with self.assertRaisesRegex(ValueError, "cannot store"):
                    bot.add_answer(question, answer)
        with self.assertRaisesRegex(ValueError, "new_question"):
            bot.rename_question("кот", "к=т")
        with self.assertRaisesRegex(ValueError, "new_answer"):
            bot.replace_answer("кот", "мяу", "мур|")
        with open(path, "rb") as f:
            self.assertEqual(f.read(), before)
        self.assertEqual(bot.first_answer("кот"), "мяу")
        self.assertTrue(bot.rename_question("кот", "кошка"))
        self.assertEqual(bot.first_answer(question="кошка"), "мяу")


class ErrorsTest(unittest.TestCase):
    def test_errors_as_str_encode_has_them(self):
        text = "a😀😀bé日"
        self.assertEqual(lexomat.swap_case(text, errors="replace"),
                         text.encode("cp1251", "replace").decode("cp1251").swapcase())
        self.assertEqual(lexomat.swap_case(text, errors="ignore"), "AB")
        self.assertEqual(lexomat.vText().Caps(text, errors="ignore"), "AB")
        bot, _ = temporary_bot(self)
        self.assertTrue(bot.add_answer("кот😀", "мяу", errors="ignore"))
        self.assertEqual(bot.GetOtvet("кот"), "мяу")
        for handler in ("backslashreplace", "xmlcharrefreplace", "namereplace"):
            self.assertEqual(lexomat.swap_case(text, errors=handler),
                             text.encode("cp1251", handler).decode("cp1251").swapcase())
        self.assertEqual(lexomat.copy(text, 1, 99, errors="xmlcharrefreplace"),
                         "a&#128512;&#128512;b&#233;&#26085;")
        # "strict" named is the library's own refusal, as when errors= is left out.
        with self.assertRaisesRegex(lexomat.EConvertError,
                                    "^Character U\\+263A has no Windows-1251 form$"):
            lexomat.swap_case("a☺", errors="strict")
        with self.assertRaisesRegex(LookupError, "unknown error handler name 'nope'"):
            lexomat.swap_case("a", errors="nope")
        with self.assertRaisesRegex(TypeError, "'errors' must be str, not int"):
            lexomat.swap_case("a", errors=1)

    def test_errors_takes_a_registered_handler(self):
        def spell(error):
            return ("<" + error.object[error.start:error.end] .encode("unicode_escape").decode()
                    + ">", error.end)
        codecs.register_error("lexomat_test_spell", spell)
        self.assertEqual(lexomat.copy("a😀b", 1, 20, errors="lexomat_test_spell"),
                         "a<\\U0001f600>b")
        # A replacement that Windows-1251 lacks is refused as strict refuses it.
        codecs.register_error("lexomat_test_bad", lambda e: ("☺", e.end))
        with self.assertRaises(lexomat.EConvertError):
            lexomat.copy("a😀b", 1, 20, errors="lexomat_test_bad")

    def test_the_place_of_a_character_as_unicode_encode_error_gives_it(self):
        text = "мир😀😀b日"
        with self.assertRaises(lexomat.EConvertError) as caught:
            lexomat.swap_case(text)
        e = caught.exception
        with self.assertRaises(UnicodeEncodeError) as python:
            text.encode("cp1251")
        self.assertIsInstance(e, UnicodeEncodeError)
        self.assertIsInstance(e, ValueError)
        self.assertEqual(str(e), "Character U+1F600 has no Windows-1251 form")
        self.assertEqual((e.object, e.start, e.end, e.encoding),
                         (text, python.exception.start, python.exception.end, "cp1251"))
        self.assertEqual(e.object[e.start:e.end], "😀😀")
        self.assertTrue(e.reason)
        again = pickle.loads(pickle.dumps(e))
        self.assertIs(type(again), lexomat.EConvertError)
        self.assertEqual((str(again), again.object, again.start, again.end),
                         (str(e), e.object, e.start, e.end))

    def test_a_text_that_is_no_integer_has_no_place(self):
        with self.assertRaises(lexomat.EConvertError) as caught:
            lexomat.parse_int("42 ")
        self.assertEqual(str(caught.exception), "'42 ' is not a valid integer value")
        self.assertIsInstance(caught.exception, UnicodeEncodeError)
        self.assertEqual((caught.exception.object, caught.exception.start, caught.exception.end),
                         ("", 0, 0))

    def test_with_folding_the_place_is_in_the_folded_text(self):
        lexomat.options.fold_lookalikes = True
        self.addCleanup(setattr, lexomat.options, "fold_lookalikes", False)
        self.assertEqual(lexomat.upper_case("πора☺", errors="replace"), "ПОРА?")
        with self.assertRaises(lexomat.EConvertError) as caught:
            lexomat.upper_case("πора☺")
        e = caught.exception
        self.assertEqual(e.object[e.start:e.end], "☺")


class VersionTest(unittest.TestCase):
    def test_the_version_of_the_cmake_project(self):
        with open(os.path.join(SOURCE, "CMakeLists.txt"), encoding="utf-8") as f:
            version = re.search(r"project\(Lexomat VERSION ([0-9.]+)", f.read()).group(1)
        self.assertEqual(lexomat.__version__, version)


class ExampleBotTest(unittest.TestCase):
    def test_it_answers(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        out = io.StringIO()
        lines = ["привет = здравствуй", "привет = здравствуй", "a|b = c|d", "ghbdtn", "кто?"]
        example_bot.run(os.path.join(folder.name, "bot.ini"), lines, out)
        replies = out.getvalue().splitlines()
        self.assertEqual(replies[:2], ["запомнил", "это я уже знаю"])
        self.assertTrue(replies[2].startswith("не сохранено"))
        self.assertEqual(replies[3:], ["здравствуй", "не знаю"])

    def test_it_takes_a_question_alike_when_it_learns_and_when_it_asks(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        out = io.StringIO()
        lines = ["rfr ltkf = хорошо", "Как  дела? = отлично", "как дила", "КАК ДЕЛА!",
                 "как дела = хорошо", "что нового"]
        example_bot.run(os.path.join(folder.name, "bot.ini"), lines, out)
        self.assertEqual(out.getvalue().splitlines(),
                         ["запомнил", "запомнил", "хорошо | отлично", "хорошо | отлично",
                          "это я уже знаю", "не знаю"])

    def test_help_prints_its_usage_and_makes_no_base(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        package = os.path.dirname(os.path.dirname(lexomat.__file__))
        for argument, status in (("--help", 0), ("-h", 0), ("--base", 2)):
            with self.subTest(argument=argument):
                result = subprocess.run(
                    [sys.executable, "-m", "lexomat.examples.bot", argument], cwd=folder.name,
                    env=dict(os.environ, PYTHONPATH=package), input="", capture_output=True,
                    text=True, timeout=60)
                self.assertEqual(result.returncode, status)
                self.assertIn("usage:", result.stdout if status == 0 else result.stderr)
        self.assertEqual(os.listdir(folder.name), [])

    def test_mypy_strict_accepts_it_against_the_stubs(self):
        mypy = shutil.which("mypy")
        self.assertIsNotNone(mypy, "mypy is missing: scripts/install-deps installs it")
        package = os.path.dirname(os.path.dirname(lexomat.__file__))
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        # A copy outside the package, as a bot of one's own sees the installed module.
        mine = os.path.join(folder.name, "my_bot.py")
        shutil.copyfile(example_bot.__file__, mine)
        result = subprocess.run(
            [mypy, "--strict", "--cache-dir", os.path.join(folder.name, "cache"), mine],
            cwd=folder.name, env=dict(os.environ, MYPYPATH=package), capture_output=True,
            text=True, timeout=240)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)


if __name__ == "__main__":
    unittest.main()
