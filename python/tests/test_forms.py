"""The forms a call may take: bytes as well as str, objects made without __init__, zero bytes in
file names and messages."""

import os
import tempfile
import unittest

import lexomat


def text_operations():
    return [e for e in lexomat._lexomat._operations if e[1] in ("module", "text")]


def sample_arguments(params, as_bytes):
    values = {
        "text": "Пpивeт, ghbdtn кот|мир",
        "character": "т",
        "buffer": "ab",
        "filename": "x.log",
        "int": 2,
        "unsigned": 3,
        "flag": True,
    }
    out = []
    for _, kind, _, _ in params:
        v = values[kind]
        out.append(v.encode("cp1251") if as_bytes and isinstance(v, str) else v)
    return out


def as_bytes(value):
    if isinstance(value, str):
        return value.encode("cp1251")
    if isinstance(value, tuple):
        return tuple(as_bytes(v) for v in value)
    return value


class BytesTest(unittest.TestCase):
    def test_every_text_operation_takes_and_gives_bytes(self):
        v = lexomat.vText()
        checked = 0
        for name, subject, _, params in text_operations():
            if not any(kind in ("text", "character", "buffer", "filename") for _, kind, _, _ in params):
                continue
            function = getattr(lexomat if subject == "module" else v, name)
            with self.subTest(name=name):
                try:
                    expected = as_bytes(function(*sample_arguments(params, False)))
                except (lexomat.ERangeError, lexomat.EConvertError) as e:
                    with self.assertRaises(type(e)):
                        function(*sample_arguments(params, True))
                    continue
                self.assertEqual(function(*sample_arguments(params, True)), expected)
                checked += 1
        self.assertGreater(checked, 20)

    def test_bytes_hold_any_byte(self):
        every = bytes(range(256))
        self.assertEqual(lexomat.Copy(every, 1, 256), every)
        self.assertEqual(lexomat.LowerCase(b"\xc0\xdf"), b"\xe0\xff")
        self.assertEqual(lexomat.vText().CutDo(b"12-34", b"-"), (b"12", b"34"))

    def test_str_and_bytes_do_not_mix(self):
        with self.assertRaisesRegex(TypeError, "cannot mix str and bytes"):
            lexomat.Pos("abc", b"b")

    def test_texts_come_back_in_their_narrowest_form(self):
        self.assertEqual(lexomat.Copy("\u00a0\u00bb", 1, 2), "\u00a0\u00bb")
        self.assertEqual(lexomat.Copy("ab\U0001F600"[:2], 1, 2), "ab")
        with self.assertRaisesRegex(lexomat.EConvertError, "U\\+1F600"):
            lexomat.Copy("a\U0001F600", 1, 2)


class BuffersTest(unittest.TestCase):
    """Bytes and other byte buffers are read where they lie; the byte maps write their result
    straight into the new bytes."""

    def test_every_buffer_gives_what_bytes_give(self):
        every = bytes(range(256)) * 3
        v = lexomat.vText()
        calls = [lexomat.swap_layout, lexomat.swap_case, lexomat.LowerCase, lexomat.upper_case,
                 v.NotLang, v.Caps, lexomat.anagram_key, lambda t: lexomat.copy(t, 2, 500)]
        for call in calls:
            expected = call(every)
            self.assertIs(type(expected), bytes)
            for given in (bytearray(every), memoryview(every), memoryview(bytearray(every))):
                with self.subTest(call=call, given=type(given)):
                    self.assertEqual(call(given), expected)

    def test_byte_maps_give_what_their_text_gives(self):
        text = "Привет, ghbdtn! ЁЖ ёж — «да» 123"
        large = text * 5000  # past the size from which the GIL is let go
        for call in (lexomat.swap_layout, lexomat.swap_case, lexomat.lower_case,
                     lexomat.UpperCase):
            with self.subTest(call=call):
                self.assertEqual(call(text.encode("cp1251")), call(text).encode("cp1251"))
                self.assertEqual(call(large.encode("cp1251")), call(text).encode("cp1251") * 5000)
                self.assertEqual(call(large), call(text) * 5000)
                self.assertEqual(call(text.encode("cp1251"), errors="strict"),
                                 call(text).encode("cp1251"))
        self.assertEqual(lexomat.swap_layout(b"ghbdtn"), "привет".encode("cp1251"))
        self.assertEqual(lexomat.swap_layout(b""), b"")


    def test_results_made_straight_into_bytes_give_what_their_str_gives(self):
        # Bytes results of a length known not to pass a bound are written straight into a new
        # bytes of that size, then cut to their length, and results that are a part of the text
        # copied from there, on every object that has the operation, small and past the size from
        # which the GIL is let go; str results, and replacements whose bound is far beyond the
        # text's length, are made as a text first.
        text = "Привет, ghbdtn! КОТ кот ЁЖ ёж — «да» peku 123 \x00"
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        base = lexomat.vDataForBase(os.path.join(folder.name, "base.ini"))
        calls = [
            lambda v, t, e: v.ZamenitelFraz(t, e("кот"), e("пёс"), 0),
            lambda v, t, e: v.ZamenitelFraz(t, e("кот"), e("ж"), 1),
            lambda v, t, e: v.ZamenitelFraz(t, e(""), e("ж"), 0),
            lambda v, t, e: v.ZamenitelFraz(t, e("кот"), e("котище"), 0),
            lambda v, t, e: v.ZamenitelFraz(t, e("о"), e("о") * 200, 1),
            lambda v, t, e: v.ZamenitelFraz(t, t, e(""), 1),
            lambda v, t, e: v.ZamenitelFraz(t, t[:1], t[:2], 1),
            lambda v, t, e: v.Anagramma(t),
            lambda v, t, e: v.AntiAntibot(t, 0, e("peku"), e("реки")),
            lambda v, t, e: v.AntiAntibot(t, 1, e("xyz"), e("abc")),
            lambda v, t, e: lexomat.replace_phrase(t, e("ёж"), e("ЁЖ"), case_sensitive=False),
            lambda v, t, e: lexomat.anagram_key(t),
            lambda v, t, e: lexomat.replace_chars(t, e("pe"), e("ре")),
            lambda v, t, e: lexomat.Copy(t, 3, len(t) - 5),
            lambda v, t, e: lexomat.copy(t, 0, 0),
            lambda v, t, e: lexomat.SetLength(t, len(t) // 2),
            lambda v, t, e: lexomat.truncate(t, -1),
            lambda v, t, e: v.DoPosle(t, 1, e("ЁЖ ёж")),
            lambda v, t, e: v.DoPosle(t, 0, e("нет такого")),
            lambda v, t, e: v.PoslednyayaFraza(t, len(t) - 1),
            lambda v, t, e: v.PoslednyayaFraza(t, len(t)),
            lambda v, t, e: v.CutOtDo(t, e("!"), e("123")),
            lambda v, t, e: lexomat.between(t, e("—"), e("")),
            lambda v, t, e: v.CutDo(t, e("ЁЖ ёж")),
            lambda v, t, e: v.CutDo(t, e("нет такого")),
            lambda v, t, e: lexomat.cut_before(t, t[-1:]),
        ]
        for repeat in (1, 3000):
            for holder in (lexomat.vText(), base, lexomat.vBot()):
                for i, call in enumerate(calls):
                    with self.subTest(call=i, holder=type(holder).__name__, repeat=repeat):
                        given = (text * repeat).encode("cp1251")
                        holder.razdLen = holder.pos = 0
                        expected = call(holder, text * repeat, lambda s: s)
                        fields = (holder.razdLen, holder.pos)
                        holder.razdLen = holder.pos = 0
                        got = call(holder, given, lambda s: s.encode("cp1251"))
                        self.assertEqual(got, as_bytes(expected))
                        self.assertEqual((holder.razdLen, holder.pos), fields)
                        self.assertEqual(given, (text * repeat).encode("cp1251"))
        self.assertEqual(lexomat.anagram_key(b""), b"")
        self.assertEqual(lexomat.vText().AntiAntibot(b"x", 0, b"x", b"\xff"), (b"\xff", True))

    def test_a_length_keeping_result_that_raises_leaves_no_result(self):
        v = lexomat.vText()
        for size in (1, 100000):
            with self.subTest(size=size):
                with self.assertRaises(lexomat.ERangeError):
                    v.AntiAntibot(b"ab" * size, 0, b"ba", b"c")
        self.assertEqual(v.AntiAntibot(b"ab", 0, b"ba", b"cd"), (b"dc", True))


    def test_arguments_read_in_place_are_never_changed(self):
        # Bytes and ASCII are read where they lie: an operation that changes its text, or maps
        # it, changes a copy. Each argument is made anew, so no other object shares its bytes.
        v = lexomat.vText()
        for small, large in (("ghbdtn Hello|", 10000), (b"ghbdtn Hello|", 10000)):
            for text in (small, small * large):
                calls = [lambda t: lexomat.Delete(t, 1, 3), lambda t: lexomat.SetLength(t, 2),
                         lexomat.LowerCase, v.NotLang, v.Caps,
                         lambda t: v.CutDo(t, t[6:7]), lambda t: v.AntiAntibot(t, 0, t[:1], t[1:2])]
                for call in calls:
                    given = text[:1] + text[1:]
                    with self.subTest(call=call, given=type(given), size=len(given)):
                        self.assertNotEqual(call(given), text)
                        self.assertEqual(given, text)

FIELD_VALUES = {"pos": 1, "razdLen": 1, "section": 1, "count": 1, "base": None}
for _name in ("sectionName", "otvety", "otvet"):
    FIELD_VALUES[_name] = "x"


class UninitialisedTest(unittest.TestCase):
    def test_every_method_and_field_raises_type_error(self):
        entries = {e[0]: e for e in lexomat._lexomat._operations}
        english = {e[1]: e for e in lexomat._lexomat._english if e[0] == "bot"}
        entries.update({name: entries[e[2]] for name, e in english.items()})
        for cls in (lexomat.vText, lexomat.vDataForBase, lexomat.vBot):
            obj = cls.__new__(cls)
            for name in dir(cls):
                if name.startswith("_"):
                    continue
                with self.subTest(cls=cls.__name__, name=name):
                    attribute = getattr(cls, name)
                    if isinstance(attribute, property):
                        with self.assertRaisesRegex(TypeError, "not initialised"):
                            getattr(obj, name)
                        with self.assertRaisesRegex(TypeError, "not initialised"):
                            setattr(obj, name, FIELD_VALUES[name])
                        continue
                    arguments = sample_arguments(entries[name][3], False)
                    with self.assertRaisesRegex(TypeError, "not initialised"):
                        attribute(obj, *arguments)

    def test_a_subclass_object_made_by_new_raises_type_error(self):
        class Subclass(lexomat.vText):
            pass

        obj = Subclass.__new__(Subclass)
        with self.assertRaisesRegex(TypeError, "not initialised"):
            obj.NotLang("x")
        with self.assertRaisesRegex(TypeError, "not initialised"):
            obj.pos = 1
        self.assertEqual(Subclass().NotLang("x"), lexomat.vText().NotLang("x"))

    def test_a_field_read_or_set_on_another_object_raises_type_error(self):
        # The accessors as the class holds them, given objects that are no such object.
        others = (5, None, "x", lexomat.vText(), lexomat.vBot())
        for cls in (lexomat.vText, lexomat.vDataForBase, lexomat.vBot):
            for name in dir(cls):
                attribute = getattr(cls, name)
                if name.startswith("_") or not isinstance(attribute, property):
                    continue
                for other in others:
                    if isinstance(other, cls):
                        continue
                    with self.subTest(cls=cls.__name__, name=name, other=type(other).__name__):
                        expected = "expected " + cls.__name__ + ", got "
                        with self.assertRaisesRegex(TypeError, expected):
                            attribute.fget(other)
                        with self.assertRaisesRegex(TypeError, expected):
                            attribute.fset(other, FIELD_VALUES[name])

    def test_the_named_calls_of_the_report(self):
        with self.assertRaisesRegex(TypeError, "not initialised"):
            lexomat.vDataForBase.__new__(lexomat.vDataForBase).ReadOtvety("x")
        with self.assertRaisesRegex(TypeError, "not initialised"):
            lexomat.vText.__new__(lexomat.vText).NotLang("x")
        bot = lexomat.vBot()
        with self.assertRaises(TypeError):
            bot.base = lexomat.vDataForBase.__new__(lexomat.vDataForBase)


class ZeroBytesTest(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.folder = folder.name

    def test_file_names_are_refused_not_cut_short(self):
        cut = os.path.join(self.folder, "a")
        with self.assertRaisesRegex(ValueError, "argument 'fileName' holds a zero byte"):
            lexomat.vBot().Log(cut + "\0b", "x")
        with self.assertRaises(ValueError):
            lexomat.vDataForBase(os.path.join(self.folder, "c.ini") + "\0d")
        base = lexomat.vDataForBase(os.path.join(self.folder, "base.ini"))
        with self.assertRaisesRegex(ValueError, "argument 'path' holds a zero byte"):
            base.BaseFileExists(os.path.join(self.folder, "base.ini") + "\0zzz")
        self.assertEqual(sorted(os.listdir(self.folder)), ["base.ini"])

    def test_messages_keep_their_zero_bytes(self):
        with self.assertRaises(lexomat.EConvertError) as caught:
            lexomat.StrToInt("\x005")
        self.assertEqual(str(caught.exception), "'\x005' is not a valid integer value")


if __name__ == "__main__":
    unittest.main()
