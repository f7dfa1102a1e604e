"""A failed write from Python: lexomat.EIniFileException, an OSError whose str() is the library's
message and whose errno, strerror and filename tell its cause."""

import errno
import os
import tempfile
import unittest

import lexomat


class FailureTest(unittest.TestCase):
    def test_the_cause_comes_beside_the_message(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "нет", "база.ini")  # below a folder that is not there
            bot = lexomat.vBot()
            bot.base = lexomat.vDataForBase(path)
            with self.assertRaises(lexomat.EIniFileException) as caught:
                bot.AddVoprosOtvet("кот", "мяу")
            failure = caught.exception
            self.assertIsInstance(failure, OSError)
            self.assertEqual(str(failure), "Unable to write to " + path)
            self.assertEqual(failure.args, ("Unable to write to " + path,))
            self.assertEqual(failure.errno, errno.ENOENT)
            self.assertEqual(failure.strerror, "No such file or directory")
            self.assertEqual(failure.filename, path)

    def test_a_refusal_without_a_system_error_has_no_errno(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "база.ini")
            base = lexomat.vDataForBase(path)
            with self.assertRaises(lexomat.EIniFileException) as caught:
                base.WriteVopros("кот", "мяу\r\nгав")
            self.assertEqual(str(caught.exception), "Unable to write to " + path)
            self.assertIsNone(caught.exception.errno)
            self.assertIn("line break", caught.exception.strerror)
            self.assertEqual(caught.exception.filename, path)


if __name__ == "__main__":
    unittest.main()
