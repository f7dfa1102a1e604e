"""Forking while the base is written: a child made by os.fork, or by multiprocessing with the fork
start method, while another thread of the parent writes, holds none of the parent's locks (the
parent's next write does not wait for it) and writes the base with objects of its own."""

import multiprocessing
import os
import signal
import tempfile
import threading
import time
import unittest

import lexomat


def bot_on(path):
    bot = lexomat.vBot()
    bot.base = lexomat.vDataForBase(path)
    return bot


def add_answers(path, prefix, count):
    bot = bot_on(path)
    return all(bot.AddVoprosOtvet(f"{prefix}{i}", "да") for i in range(count))


def wait_for(pid, seconds):
    """The child's exit status, or None when it still ran after seconds (it is killed then)."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        done, status = os.waitpid(pid, os.WNOHANG)
        if done:
            return os.waitstatus_to_exitcode(status)
        time.sleep(0.01)
    os.kill(pid, signal.SIGKILL)
    os.waitpid(pid, 0)
    return None


class ForkTest(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.path = os.path.join(folder.name, "база.ini")

    def writing_thread(self, prefix):
        """A thread of the parent that keeps writing until stopped."""
        stop = threading.Event()
        written = []

        def work():
            bot = bot_on(self.path)
            i = 0
            while not stop.is_set():
                bot.AddVoprosOtvet(f"{prefix}{i}", "да")
                written.append(f"{prefix}{i}")
                i += 1

        thread = threading.Thread(target=work)
        thread.start()
        return stop, thread, written

    def test_os_fork_while_another_thread_writes(self):
        stop, thread, written = self.writing_thread("поток")
        time.sleep(0.05)
        pid = os.fork()
        if pid == 0:
            try:
                time.sleep(1)  # the parent writes meanwhile, past every copy held here
                os._exit(0 if add_answers(self.path, "дитя", 5) else 1)
            except BaseException:
                os._exit(2)
        try:
            started = time.monotonic()
            self.assertTrue(add_answers(self.path, "родитель", 3))
            self.assertLess(time.monotonic() - started, 1, "the parent waited for the child")
        finally:
            stop.set()
            thread.join()
        self.assertEqual(wait_for(pid, 10), 0)
        bot = bot_on(self.path)
        for question in written + ["родитель0", "родитель2", "дитя0", "дитя4"]:
            self.assertEqual(bot.GetOtvet(question), "да", question)

    def test_multiprocessing_fork_workers_write_while_the_parent_does(self):
        stop, thread, written = self.writing_thread("поток")
        try:
            context = multiprocessing.get_context("fork")
            with context.Pool(2) as pool:
                results = pool.starmap(add_answers, [(self.path, f"рабочий{n}-", 5) for n in range(4)],
                                       chunksize=1)
        finally:
            stop.set()
            thread.join()
        self.assertEqual(results, [True] * 4)
        bot = bot_on(self.path)
        for question in written + [f"рабочий{n}-{i}" for n in range(4) for i in range(5)]:
            self.assertEqual(bot.GetOtvet(question), "да", question)


    def test_a_child_uses_an_object_that_another_thread_was_using_at_the_fork(self):
        # The other thread holds the shared objects' locks without the GIL while it works; the
        # child must not inherit them held.
        shared_text = lexomat.vText()
        shared_bot = bot_on(self.path)
        stop = threading.Event()
        long_text = "ghbdtn " * (1 << 20)

        def work():
            while not stop.is_set():
                shared_text.NotLang(long_text)
                shared_bot.AddVoprosOtvet("общий", "да")

        thread = threading.Thread(target=work)
        thread.start()
        try:
            time.sleep(0.05)
            pid = os.fork()
            if pid == 0:
                try:
                    ok = shared_text.NotLang("ghbdtn") == "привет"
                    ok = ok and shared_bot.AddVoprosOtvet("дитя", "да") in (True, False)
                    os._exit(0 if ok else 1)
                except BaseException:
                    os._exit(2)
        finally:
            stop.set()
            thread.join()
        self.assertEqual(wait_for(pid, 10), 0, "the child hung on a lock held at the fork")
        self.assertEqual(bot_on(self.path).GetOtvet("дитя"), "да")

if __name__ == "__main__":
    unittest.main()
