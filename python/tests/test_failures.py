"""A base file that cannot be read or written, from Python: lexomat.EIniFileException, made as
OSError(errno, strerror, filename) makes one, so that its errno picks OSError's class too, whose
str() is the library's message and which pickles whole."""

import copy
import errno
import os
import pickle
import shutil
import tempfile
import unittest

import lexomat


class FailureTest(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.folder = folder.name

    def check(self, failure, path, code, kind):
        self.assertIsInstance(failure, lexomat.EIniFileException)
        self.assertIsInstance(failure, kind)
        self.assertEqual(str(failure), "Unable to write to " + path)
        self.assertEqual(failure.args, (code, os.strerror(code)))
        self.assertEqual((failure.errno, failure.strerror, failure.filename),
                         (code, os.strerror(code), path))

    def test_a_base_that_cannot_be_made_is_refused_at_once(self):
        open(os.path.join(self.folder, "файл"), "w").close()
        rows = [
            ("нет/база.ini", errno.ENOENT, FileNotFoundError),  # below a folder that is not there
            ("файл/база.ini", errno.ENOTDIR, NotADirectoryError),  # below a file
        ]
        for name, code, kind in rows:
            path = os.path.join(self.folder, name)
            with self.subTest(name=name):
                with self.assertRaises(lexomat.EIniFileException) as caught:
                    lexomat.vDataForBase(path)
                self.check(caught.exception, path, code, kind)
        self.assertEqual(os.listdir(self.folder), ["файл"])

    def test_a_failed_write_tells_its_cause(self):
        folder = os.path.join(self.folder, "база")
        os.mkdir(folder)
        path = os.path.join(folder, "база.ini")
        bot = lexomat.vBot()
        bot.base = lexomat.vDataForBase(path)
        shutil.rmtree(folder)
        with self.assertRaises(FileNotFoundError) as caught:
            bot.AddVoprosOtvet("кот", "мяу")
        self.check(caught.exception, path, errno.ENOENT, FileNotFoundError)

    def test_it_pickles_and_copies_whole(self):
        path = os.path.join(self.folder, "нет", "база.ini")
        with self.assertRaises(lexomat.EIniFileException) as caught:
            lexomat.vDataForBase(path)
        for again in (pickle.loads(pickle.dumps(caught.exception)), copy.copy(caught.exception)):
            self.assertIs(type(again), type(caught.exception))
            self.check(again, path, errno.ENOENT, FileNotFoundError)

    def test_a_refusal_without_a_system_error_has_no_errno(self):
        path = os.path.join(self.folder, "база.ini")
        base = lexomat.vDataForBase(path)
        with self.assertRaises(lexomat.EIniFileException) as caught:
            base.WriteVopros("кот", "мяу\r\nгав")
        self.assertIs(type(caught.exception), lexomat.EIniFileException)
        self.assertEqual(str(caught.exception), "Unable to write to " + path)
        self.assertIsNone(caught.exception.errno)
        self.assertIn("line break", caught.exception.strerror)
        self.assertEqual(caught.exception.filename, path)
        again = pickle.loads(pickle.dumps(caught.exception))
        self.assertEqual((str(again), again.errno, again.strerror),
                         (str(caught.exception), None, caught.exception.strerror))


if __name__ == "__main__":
    unittest.main()
