"""lexomat.options.fold_lookalikes: look-alikes of other scripts folded where a str comes in."""

import unittest

import lexomat


class FoldLookalikesTest(unittest.TestCase):
    def tearDown(self):
        lexomat.options.fold_lookalikes = False

    def test_off_unless_set(self):
        self.assertFalse(lexomat.options.fold_lookalikes)
        with self.assertRaisesRegex(lexomat.EConvertError, "U\\+03C0 has no Windows-1251 form"):
            lexomat.vText().Caps("πора")

    def test_folds_every_str_argument(self):
        lexomat.options.fold_lookalikes = True
        v = lexomat.vText()
        self.assertEqual(v.Caps("πора"), "ПОРА")
        self.assertEqual(lexomat.LowerCase("ｐｏｒａ"), "pora")
        self.assertEqual(lexomat.Pos("при\u200bвет", "вет"), 4)  # the zero-width space is dropped
        self.assertEqual(v.FixLayout("Hello, ghbdtn"), "Hello, привет")
        # What imitates no letter is still refused, and text that fits is read as it stands.
        with self.assertRaisesRegex(lexomat.EConvertError, "U\\+263A"):
            v.Caps("☺")
        self.assertEqual(v.Caps("Привет\x98"), "пРИВЕТ\x98")

    def test_bytes_are_never_folded(self):
        lexomat.options.fold_lookalikes = True
        self.assertEqual(lexomat.vText().Caps("пора".encode("cp1251")), "ПОРА".encode("cp1251"))


class FixLayoutTest(unittest.TestCase):
    def test_word_by_word(self):
        v = lexomat.vText()
        self.assertEqual(v.FixLayout("ghbdtn, rfr ltkf?"), "привет, как дела?")
        self.assertEqual(v.FixLayout("Руддщб цщкдв"), "Hello, world")
        self.assertEqual(v.FixLayout("Hello, world"), "Hello, world")


if __name__ == "__main__":
    unittest.main()
