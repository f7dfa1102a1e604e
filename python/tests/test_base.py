"""vDataForBase and vBot from Python: the base's operations, the bot without a base, errors,
and two threads on one base."""

import fcntl
import os
import tempfile
import threading
import time
import unittest

import lexomat


class BaseFolder(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.path = os.path.join(folder.name, "база.ini")

    def bot(self):
        bot = lexomat.vBot()
        bot.base = lexomat.vDataForBase(self.path)
        return bot


class VBotTest(BaseFolder):
    def test_table(self):
        bot = self.bot()
        # Each step on the same bot: operation, arguments, result, then count afterwards.
        steps = [
            ("AddVoprosOtvet", ("кот", "мяу"), True, None),
            ("AddVoprosOtvet", ("кот", "гав"), True, None),
            ("AddVoprosOtvet", ("кот", "мяу"), False, None),  # already held
            ("AddVoprosOtvet", ("к=т", "мяу"), False, None),
            ("GetOtvet", ("кот",), "мяу", 1),
            ("NextOtvet", (), "гав", 0),
            ("NextOtvet", (), "", -1),
            ("LoadOtvety", ("кот",), None, 2),
            ("EditOtvet", ("кот", "гав", "мур"), True, None),
            ("GetOtvet", ("кот",), "мур", 1),
            ("EditVopros", ("кот", "кошка"), True, None),
            ("GetOtvet", ("кот",), "", None),
            ("DeleteOtvet", ("кошка", "мур"), True, None),
            ("DeleteVopros", ("кошка",), True, None),
            ("DeleteVopros", ("кошка",), False, None),
        ]
        for name, args, expected, count in steps:
            with self.subTest(name=name, args=args):
                self.assertEqual(getattr(bot, name)(*args), expected)
                if count is not None:
                    self.assertEqual(bot.count, count)

    def test_fields(self):
        bot = self.bot()
        bot.AddVoprosOtvet("кот", "мяу")
        bot.LoadOtvety("кот")
        self.assertEqual(bot.otvety, "мяу|")
        self.assertEqual(bot.GetOtvet("кот"), bot.otvet)
        bot.count = 7
        self.assertEqual(bot.count, 7)

    def test_a_new_bot_has_no_base(self):
        bot = lexomat.vBot()
        self.assertIsNone(bot.base)
        with self.assertRaisesRegex(RuntimeError, "has no base"):
            bot.GetOtvet("кот")
        bot.Log(self.path + ".log", "строка")  # Log needs none
        with open(self.path + ".log", "rb") as f:
            self.assertEqual(f.read(), "строка\r\n".encode("cp1251"))

    def test_the_base_stays_the_given_object(self):
        base = lexomat.vDataForBase(self.path)
        bot = lexomat.vBot()
        bot.base = base
        self.assertIs(bot.base, base)
        del base
        bot.AddVoprosOtvet("кот", "мяу")  # the bot keeps its base alive
        self.assertEqual(bot.base.ReadOtvety("кот"), "мяу|")
        bot.base = None
        with self.assertRaises(RuntimeError):
            bot.NextOtvet()

    def test_texts_kept_from_arguments_read_in_place_outlive_them(self):
        # Bytes and ASCII are read where they are; whatever the base keeps of them is its own.
        # Long enough to be the heap's, where the sanitizers see a read of freed memory.
        bot = self.bot()
        rows = [(("вопрос " * 200).encode("cp1251"), b"answer " * 200, b"|"),
                ("question " * 200, "answer " * 200, "|")]
        for question, answer, bar in rows:
            # Objects of their own, dropped before the base is asked.
            given = [question[:-1] + question[-1:], answer[:-1] + answer[-1:]]
            self.assertTrue(bot.AddVoprosOtvet(*given))
            del given
            self.assertEqual(bot.base.ReadOtvety(question), answer + bar)
            self.assertEqual(bot.GetOtvet(question), answer)

    def test_file_is_windows_1251(self):
        self.bot().AddVoprosOtvet("кот", "мяу")
        with open(self.path, "rb") as f:
            self.assertIn("?кот=мяу|".encode("cp1251"), f.read())


class VDataForBaseTest(BaseFolder):
    def test_table(self):
        base = lexomat.vDataForBase(self.path)
        steps = [
            ("BaseFileExists", (self.path,), True),
            ("BaseFileExists", (self.path + "x",), False),
            ("LastSection", (4,), 0),
            ("ReadOtvety", ("кот",), ""),
            ("WriteVopros", ("кот", "мяу"), None),
            ("ReadOtvety", ("кот",), "мяу|"),
            ("AppendOtvet", ("кот", "гав"), None),
            ("ReadOtvety", ("кот",), "мяу|гав|"),
            ("MakeSectionName", ("кот", "_"), "3_0"),
            ("RemoveVopros", ("кот",), "мяу|гав|"),
            ("ReadOtvety", ("кот",), ""),
        ]
        for name, args, expected in steps:
            with self.subTest(name=name, args=args):
                self.assertEqual(getattr(base, name)(*args), expected)
        self.assertEqual(base.section, -1)  # the last ReadOtvety found nothing

    def test_an_unwritable_base_raises_with_the_path(self):
        path = os.path.join(self.path, "нет", "база.ini")  # below a file: never writable
        open(self.path, "w").close()
        with self.assertRaises(lexomat.EIniFileException) as caught:
            lexomat.vDataForBase(path)
        self.assertEqual(str(caught.exception), "Unable to write to " + path)


class ThreadsTest(BaseFolder):
    def test_two_threads_on_one_base(self):
        shared = self.bot()
        errors = []

        # One thread with its own bot on the same file, one on the shared bot object: every
        # answer of both must land, none lost to the other's write.
        def work(bot, prefix):
            try:
                for i in range(40):
                    self.assertTrue(bot.AddVoprosOtvet(f"{prefix}{i}", "да"))
            except Exception as e:  # reported by the main thread
                errors.append(e)

        threads = [
            threading.Thread(target=work, args=(self.bot(), "а")),
            threading.Thread(target=work, args=(shared, "б")),
        ]
        for t in threads:
            t.start()
        for i in range(40):  # the main thread reads the shared bot meanwhile
            shared.NaRuss("кот")
        for t in threads:
            t.join()
        self.assertEqual(errors, [])
        check = self.bot()
        for prefix in "аб":
            for i in range(40):
                self.assertEqual(check.GetOtvet(f"{prefix}{i}"), "да")

    def test_answers_of_threads_sharing_a_bot_never_mix(self):
        shared = self.bot()
        for q in "абвг":
            for a in "123":
                shared.add_answer(q, q + a)
        mixed = []

        # Each thread asks its own question of the shared bot, while the others do the same and
        # the main thread walks with first_answer and next_answer on it.
        def work(q):
            expected = [q + a for a in "123"]
            for _ in range(100):
                got = shared.answers(q)
                if got != expected:
                    mixed.append((q, got))

        threads = [threading.Thread(target=work, args=(q,)) for q in "абвг"]
        for t in threads:
            t.start()
        for _ in range(100):
            shared.first_answer("а")
            while shared.count > 0:
                shared.next_answer()
        for t in threads:
            t.join()
        self.assertEqual(mixed, [])
        self.assertEqual(shared.answers("нет такого"), [])
        self.assertEqual(shared.answers(b"\xe0"), [b"\xe01", b"\xe02", b"\xe03"])

    def test_a_wait_for_the_lock_lets_other_threads_run(self):
        bot = self.bot()
        results = []
        with open(self.path + ".lock", "a") as lock:
            fcntl.flock(lock, fcntl.LOCK_EX)  # as another process writing the base would
            worker = threading.Thread(target=lambda: results.append(bot.AddVoprosOtvet("кот", "мяу")))
            worker.start()
            time.sleep(0.2)  # the worker is waiting for the lock now
            # Pure Python work in this thread: it would stall for the whole lock timeout if the
            # waiting operation held the GIL.
            start = time.monotonic()
            sum(range(100000))
            self.assertLess(time.monotonic() - start, 2)
            self.assertTrue(worker.is_alive())
            fcntl.flock(lock, fcntl.LOCK_UN)
        worker.join()
        self.assertEqual(results, [True])


if __name__ == "__main__":
    unittest.main()
