"""One table of refusals and errors, run through lexomat-cli --json and through the module: each
row gives the same outcome and the same reason. The CLI answers every refusal as "Usage";
Python raises the class its own conventions give (TypeError, OverflowError, ValueError,
RuntimeError) in Python's words, naming the function and the argument, and for a character
outside Windows-1251 the codec's EConvertError, a UnicodeEncodeError."""

import json
import os
import re
import subprocess
import tempfile
import unittest

import lexomat

CLI = os.environ.get("LEXOMAT_CLI")

E = lexomat
# operation, arguments, the CLI's error type (None: an answer), Python's exception class, message
# (or the answer).
ROWS = [
    ("Log", ["a\0b", "x"], "Usage", ValueError,
     "argument fileName holds a zero byte, which would cut the file name short"),
    ("BaseFileExists", ["b.ini\0zzz"], "Usage", ValueError,
     "argument path holds a zero byte, which would cut the file name short"),
    ("AddVoprosOtvet", ["к=т", "мяу"], None, None, 0),
    ("AddVoprosOtvet", ["кот", "м|у"], None, None, 0),
    ("AddVoprosOtvet", ["к\nт", "мяу"], None, None, 0),
    ("AddVoprosOtvet", ["кот", "мяу\r"], None, None, 0),
    ("EditVopros", ["кот", "к=т"], None, None, 0),
    ("Copy", ["abc", 2147483648, 1], "Usage", OverflowError,
     "argument index must lie in -2147483648..2147483647"),
    ("Copy", ["abc", -2147483649, 1], "Usage", OverflowError,
     "argument index must lie in -2147483648..2147483647"),
    ("Copy", ["abc", 2**70, 1], "Usage", OverflowError, "argument index is out of range"),
    ("Copy", ["abc", 1.5, 1], "Usage", TypeError, "argument index must be an integer",
     "Copy() argument 'index' must be int, not float"),
    ("Copy", ["abc", "1", 1], "Usage", TypeError, "argument index must be an integer",
     "Copy() argument 'index' must be int, not str"),
    ("Copy", [1, 1, 1], "Usage", TypeError, "argument t must be a string",
     "Copy() argument 't' must be str or bytes, not int"),
    ("Copy", [None, 1, 1], "Usage", TypeError, "argument t must be a string",
     "Copy() argument 't' must be str or bytes, not NoneType"),
    ("Copy", ["abc", 1], "Usage", TypeError, "Copy takes 3 argument(s), got 2: Copy t index count",
     "Copy() missing 1 required positional argument: 'count'"),
    ("Copy", ["abc", 1, 1, 1], "Usage", TypeError,
     "Copy takes 3 argument(s), got 4: Copy t index count",
     "Copy() takes 3 positional arguments but 4 were given"),
    ("DoPosle", ["abc", 256, "b"], "Usage", OverflowError, "argument before must lie in 0..255"),
    ("DoPosle", ["abc", -1, "b"], "Usage", OverflowError, "argument before must lie in 0..255"),
    ("PosOtDo", ["abc", "c", 4294967296, 1, 1], "Usage", OverflowError,
     "argument from must lie in -2147483648..4294967295"),
    ("PosOtDo", ["abc", "c", 4294967295, 1, 1], None, None, 0),
    ("Transliter", ["a", "x" * 255], "Usage", ValueError,
     "argument buffer holds more than 254 characters"),
    ("Transliter", ["ж", "x" * 253], None, None, "x" * 253),
    ("PoleChudes", ["к.т", "кот", "..", 0], "Usage", ValueError,
     "argument wildcard must be one character"),
    ("PoleChudes", ["к.т", "кот", "", 0], "Usage", ValueError,
     "argument wildcard must be one character"),
    ("NotLang", ["a☺"], "Usage", E.EConvertError, "Character U+263A has no Windows-1251 form"),
    ("NotLang", ["\U0001F600"], "Usage", E.EConvertError,
     "Character U+1F600 has no Windows-1251 form"),
    ("Caps", ["\u00e9"], "Usage", E.EConvertError, "Character U+00E9 has no Windows-1251 form"),
    ("StrToInt", ["\x005"], "EConvertError", E.EConvertError,
     "'\x005' is not a valid integer value"),
    ("StrToInt", ["42 "], "EConvertError", E.EConvertError, "'42 ' is not a valid integer value"),
    ("PosOtDo", ["abc", "", 1, 3, 1], "ERangeError", E.ERangeError, "Range check error"),
    ("Char", ["abc", 4], "ERangeError", E.ERangeError, "Range check error"),
    ("AntiAntibot", ["a", 0, "a", ""], "ERangeError", E.ERangeError, "Range check error"),
]

# Base operations without a base: the CLI without --base, Python's bot without one.
NO_BASE_ROWS = [
    (name, args, "Usage", RuntimeError, f"{name} needs a base: the bot has no base")
    for name, args in [
        ("GetOtvet", ["кот"]),
        ("NextOtvet", []),
        ("AddVoprosOtvet", ["кот", "мяу"]),
        ("DeleteOtvet", ["кот", "мяу"]),
    ]
]


def cli_answers(rows, base):
    command = [CLI, "--json"] + (["--base", base] if base else [])
    lines = "".join(json.dumps({"op": r[0], "args": r[1]}) + "\n" for r in rows)
    done = subprocess.run(command, input=lines.encode(), capture_output=True, timeout=60,
                          check=True)
    return [json.loads(line) for line in done.stdout.decode().splitlines()]


def python_outcome(target, name, args):
    try:
        result = getattr(target, name)(*args)
    except Exception as e:  # the outcome under test
        return type(e), str(e)
    if isinstance(result, tuple):
        result = result[0]
    return None, int(result) if isinstance(result, bool) else result


def python_message(target, name, message):
    """The CLI's refusal of an argument as Python words it, naming the function and the
    argument's keyword: "vText.DoPosle() argument 'before' must lie in 0..255"."""
    match = re.fullmatch(r"argument (\w+) (.*)", str(message), re.S)
    if not match:
        return message
    owner = "" if target is lexomat else type(target).__name__ + "."
    keyword = match.group(1) + ("_" if match.group(1) == "from" else "")
    return f"{owner}{name}() argument '{keyword}' {match.group(2)}"


def target_of(name, bot):
    if hasattr(lexomat, name):
        return lexomat
    if hasattr(lexomat.vText, name):
        return lexomat.vText()
    return bot if hasattr(lexomat.vBot, name) else bot.base


@unittest.skipUnless(CLI, "LEXOMAT_CLI names no lexomat-cli")
class RefusalsTest(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.addCleanup(os.chdir, os.getcwd())
        os.chdir(folder.name)  # Log's and BaseFileExists's names are relative to it

    def check(self, rows, answers, bot):
        self.assertEqual(len(answers), len(rows))
        for row, answer in zip(rows, answers):
            name, args, cli_type, python_type, expected = row[:5]
            with self.subTest(name=name, args=args):
                if cli_type is None:
                    self.assertEqual(answer["ok"], expected)
                else:
                    self.assertEqual(answer["error"], {"type": cli_type, "message": expected})
                target = target_of(name, bot)
                kind, outcome = python_outcome(target, name, args)
                self.assertIs(kind, python_type)
                python_expected = row[5] if len(row) > 5 else expected
                if kind is not None:
                    python_expected = python_message(target, name, python_expected)
                self.assertEqual(outcome, python_expected)

    def test_with_a_base(self):
        answers = cli_answers(ROWS, "cli.ini")
        bot = lexomat.vBot()
        bot.base = lexomat.vDataForBase("python.ini")
        self.check(ROWS, answers, bot)
        with open("cli.ini", "rb") as a, open("python.ini", "rb") as b:
            self.assertEqual(a.read(), b.read())

    def test_without_a_base(self):
        self.check(NO_BASE_ROWS, cli_answers(NO_BASE_ROWS, None), lexomat.vBot())


if __name__ == "__main__":
    unittest.main()
