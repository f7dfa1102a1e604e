"""What docstrings say is true: a library form's note on its parameters against its English form
(the same names said to be the same, names listed side by side differing), and the width of
parse_int's hexadecimal pattern."""

import inspect
import re
import unittest

import lexomat

OPTIONS = ("errors", "fold_lookalikes")


def parameters(function):
    return [p for p in inspect.signature(function).parameters if p not in OPTIONS + ("self",)]


def words(listed):
    return re.split(r", | and ", listed)


def english_form(reference):
    owner, name = reference.rsplit(".", 1)
    return getattr(lexomat if owner == "lexomat" else lexomat.vBot, name.removesuffix("()"))


class DocstringNotesTest(unittest.TestCase):
    def test_a_library_forms_note_on_its_parameters_is_true(self):
        same = re.compile(r"Its parameters are those of (\S+), each one required\.")
        listed = re.compile(r"Its parameters (.+?) are those of (\S+) \((.+?)\), in the library's")
        seen = set()
        for holder in (lexomat.vText, lexomat.vBot):
            for name, function in vars(holder).items():
                doc = getattr(function, "__doc__", None) or ""
                with self.subTest(holder=holder.__name__, name=name):
                    if match := same.search(doc):
                        seen.add("same")
                        self.assertEqual(parameters(function),
                                         parameters(english_form(match.group(1))))
                    elif match := listed.search(doc):
                        seen.add("listed")
                        own, theirs = words(match.group(1)), words(match.group(3))
                        self.assertEqual(own, parameters(function))
                        self.assertNotEqual(own, theirs)
        self.assertEqual(seen, {"same", "listed"})  # both notes were read


    def test_parse_ints_hexadecimal_pattern_is_as_wide_as_its_docstring_says(self):
        bits = int(re.search(r"read as a (\d+)-bit pattern", lexomat.parse_int.__doc__).group(1))
        self.assertEqual(lexomat.parse_int("$" + "F" * (bits // 4)), -1)
        self.assertEqual(lexomat.parse_int("0x8" + "0" * (bits // 4 - 1)), -(2 ** (bits - 1)))
        with self.assertRaises(lexomat.EConvertError):
            lexomat.parse_int("$1" + "0" * (bits // 4))


if __name__ == "__main__":
    unittest.main()
