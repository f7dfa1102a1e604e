"""vText and the text primitives from Python: results, in/out arguments, integer rules."""

import unittest

import lexomat


class PrimitivesTest(unittest.TestCase):
    def test_table(self):
        cases = [
            (lexomat.Copy, ("abcdef", 0, 3), "abc"),  # an index below 1 counts as 1
            (lexomat.Copy, ("abcdef", 2, 3), "bcd"),
            (lexomat.Pos, ("abcabc", "ca"), 3),
            (lexomat.Pos, ("abc", ""), 0),
            (lexomat.Delete, ("abcdef", 2, 3), "aef"),
            (lexomat.SetLength, ("abcdef", 2), "ab"),
            (lexomat.SetLength, ("abc", 10), "abc"),
            (lexomat.LowerCase, ("ПриВет ЁЖ",), "привет ёж"),
            (lexomat.UpperCase, ("ПриВет ёж",), "ПРИВЕТ ЁЖ"),
            (lexomat.StrToInt, ("  -42",), -42),
            (lexomat.StrToInt, ("$FFFFFFFF",), -1),
            (lexomat.IntToStr, (-2147483648,), "-2147483648"),
        ]
        for function, args, expected in cases:
            with self.subTest(function=function.__name__, args=args):
                self.assertEqual(function(*args), expected)

    def test_integers_are_32_bit(self):
        self.assertEqual(lexomat.IntToStr(2147483647), "2147483647")
        for n in (2147483648, -2147483649, 1 << 70):
            with self.subTest(n=n), self.assertRaises(OverflowError):
                lexomat.IntToStr(n)
        with self.assertRaises(TypeError):
            lexomat.IntToStr("1")


class VTextTest(unittest.TestCase):
    def setUp(self):
        self.v = lexomat.vText()

    def test_table(self):
        cases = [
            ("DoPosle", ("123-456", True, "-4"), "123"),
            ("DoPosle", ("abc", False, "xy"), "bc"),
            ("ZamenitelFraz", ("мамамыла", "МА", "па", False), "папамыла"),
            ("PoslednyayaFraza", ("привет", 3), "вет"),
            ("PoslednyayaFraza", ("привет", -1), ""),  # unsigned: beyond every length
            ("PosOtDo", ("abc", "c", 1, 3, True), 3),
            ("PosOtDo", ("abc", "c", 1, 5, True), 0),
            ("CountOtDo", ("ababab", "ab", 1, 2, True), -3),
            ("CountOtDo", ("ababab", "ab", 0, 4294967295, True), 3),
            ("CutOtDo", ("<b>жирный</b>", "<b>", "</b>"), "жирный"),
            ("FindFrazs", ("приветмир", "мир|при|", "|"), True),
            ("FindFrazs", ("приветмир", "мир|пока|", "|"), False),
            ("Sravnit", ("Привет", "привет", True), True),
            ("Sravnit", ("Привет", "привет", False), False),
            ("NaEnglishe", ("hello",), True),
            ("NaRuss", ("привет",), True),
            ("Anagramma", ("мировой",), "виймоор"),
            ("BezPovtorov", ("молоко", False), "молк"),
            ("EstLiBukvy", ("апельсин", "липа"), True),
            ("Caps", ("ПрИвЕт",), "пРиВеТ"),
            ("NotLang", ("ghbdtn",), "привет"),
            ("PoleChudes", ("к_т", "КОТ", "_", False), True),
            ("Transliter", ("ж", "ab"), "ab>|<"),
            ("Transliter", ("жук",), ">|<yk"),
        ]
        for name, args, expected in cases:
            with self.subTest(name=name, args=args):
                result = getattr(self.v, name)(*args)
                self.assertEqual(result, expected)
                self.assertIs(type(result), type(expected))

    def test_cutdo_returns_head_and_rest_and_sets_fields(self):
        self.assertEqual(self.v.CutDo("123-456", "3-"), ("12", "456"))
        self.assertEqual((self.v.pos, self.v.razdLen), (3, 2))
        self.assertEqual(self.v.CutDo("abc", "|"), ("", "abc"))
        self.assertEqual(self.v.pos, 0)

    def test_antiantibot_returns_result_and_changed(self):
        self.assertEqual(self.v.AntiAntibot("пpивeт", False, "pe", "ре"), ("привет", True))
        self.assertEqual(self.v.AntiAntibot("кот", False, "x", "y"), ("кот", False))
        self.assertEqual(self.v.AntiAntibot("кот", True, "x", "y"), ("кот", True))  # never reset

    def test_transliter_fills_at_most_254_characters(self):
        self.assertEqual(len(self.v.Transliter("я" * 300)), 254)
        with self.assertRaises(ValueError):
            self.v.Transliter("a", "x" * 255)

    def test_fields_are_32_bit_integers(self):
        self.v.pos = -5
        self.assertEqual(self.v.pos, -5)
        with self.assertRaises(OverflowError):
            self.v.razdLen = 1 << 31

    def test_wildcard_is_one_character(self):
        with self.assertRaises(ValueError):
            self.v.PoleChudes("к__", "кот", "__", True)


class ExceptionsTest(unittest.TestCase):
    def test_classes(self):
        self.assertTrue(issubclass(lexomat.ERangeError, IndexError))
        self.assertTrue(issubclass(lexomat.EConvertError, ValueError))
        self.assertTrue(issubclass(lexomat.EIniFileException, OSError))

    def test_messages(self):
        v = lexomat.vText()
        cases = [
            (lambda: v.PosOtDo("abc", "", 1, 3, True), lexomat.ERangeError, "Range check error"),
            (lambda: v.AntiAntibot("a", False, "a", ""), lexomat.ERangeError, "Range check error"),
            (
                lambda: lexomat.StrToInt("42 "),
                lexomat.EConvertError,
                "'42 ' is not a valid integer value",
            ),
            (
                lambda: v.NotLang("☺"),
                lexomat.EConvertError,
                "Character U+263A has no Windows-1251 form",
            ),
            (
                lambda: v.NotLang("a\udc80"),  # a lone surrogate has no UTF-8 form either
                lexomat.EConvertError,
                "Character U+DC80 has no Windows-1251 form",
            ),
        ]
        for call, kind, message in cases:
            with self.subTest(message=message):
                with self.assertRaises(kind) as caught:
                    call()
                self.assertEqual(str(caught.exception), message)


class CodecTest(unittest.TestCase):
    def test_every_byte_has_one_character_and_comes_back(self):
        every = "".join(bytes([b]).decode("cp1251", errors="ignore") or "\u0098" for b in range(256))
        self.assertEqual(len(every), 256)
        self.assertEqual(lexomat.Copy(every, 1, 256), every)
        self.assertEqual(lexomat.Pos(every, "\u0098"), 0x98 + 1)
        self.assertEqual(lexomat.Copy(every, 0x98 + 1, 1), "\u0098")

    def test_zero_bytes_are_kept(self):
        self.assertEqual(lexomat.Copy("a\0b", 1, 3), "a\0b")

    def test_every_kind_of_character_at_every_offset(self):
        # One character among fillers, at every place of strs up to 70 long: so that it meets every
        # lane of a vector block, a block's last lane and the end, in both kinds of narrow str.
        kinds = [
            ("a", ["\xa0", "\xab", "\xbb", "\x98", "\xa9", "\x7f"], "\xe9"),
            ("ж", ["Ё", "ё", "А", "я", "—", "–", "“", "„", "€", "№", "a", "\xab"], "\u0100"),
        ]
        for filler, mapped, unmapped in kinds:
            for length in range(70):
                for at in range(length + 1):
                    for c in mapped:
                        s = filler * at + c + filler * (length - at)
                        self.assertEqual(lexomat.Copy(s, 1, len(s)), s)
                    s = filler * at + unmapped + filler * (length - at)
                    with self.assertRaises(UnicodeEncodeError) as caught:
                        lexomat.Copy(s, 1, len(s))
                    self.assertEqual((caught.exception.start, caught.exception.end), (at, at + 1))


if __name__ == "__main__":
    unittest.main()
