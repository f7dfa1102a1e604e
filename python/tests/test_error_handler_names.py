"""errors= names that Python itself cannot read: refused as str.encode refuses them."""

import unittest

import lexomat


class ErrorHandlerNameTest(unittest.TestCase):
    def test_a_name_without_a_utf8_form_is_refused_as_str_encode_refuses_it(self):
        name = "\udc80"  # a lone surrogate: no UTF-8 form to look the handler up by
        with self.assertRaises(UnicodeEncodeError) as theirs:
            "a☺".encode("cp1251", name)
        for text in ("a", "a☺"):
            with self.assertRaises(UnicodeEncodeError) as ours:
                lexomat.swap_case(text, errors=name)
            self.assertEqual(str(ours.exception), str(theirs.exception))


if __name__ == "__main__":
    unittest.main()
