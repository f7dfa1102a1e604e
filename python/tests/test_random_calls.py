"""Random sequences of calls over the module's classes, as a careless or hostile caller would make
them: wrong types, None, huge integers, zero bytes, __init__ twice, objects made by __new__, the
base reassigned while another thread uses it, objects deleted while in use. Any Python exception
is a fine answer; the interpreter must never crash. Bounded by a count of calls."""

import os
import random
import tempfile
import threading
import unittest

import lexomat

CALLS = 20000
SEEDS = (1251, 866, 20866)


def random_value(rng, folder):
    choices = [
        lambda: "",
        lambda: "кот",
        lambda: "a\0b",
        lambda: "к" * rng.randrange(300),
        lambda: "☺",
        lambda: "a\udc80",
        lambda: b"\xea\xee\xf2",
        lambda: bytes(rng.randrange(256) for _ in range(rng.randrange(20))),
        lambda: rng.choice([0, 1, -1, 255, 256, 2**31, -(2**31) - 1, 2**32, 2**70, -(2**70)]),
        lambda: rng.randrange(-5, 10),
        lambda: True,
        lambda: None,
        lambda: 1.5,
        lambda: [1, "x"],
        lambda: object(),
        lambda: os.path.join(folder, rng.choice(["b.ini", "log.txt", "нет/x.ini"])),
        lambda: "|=\r\n",
    ]
    return rng.choice(choices)()


class RandomCallsTest(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.folder = folder.name
        # Random file names land in the temporary folder, never beside the tests.
        self.addCleanup(os.chdir, os.getcwd())
        os.chdir(self.folder)

    def make(self, rng):
        cls = rng.choice([lexomat.vText, lexomat.vDataForBase, lexomat.vBot])
        if rng.random() < 0.15:
            return cls.__new__(cls)
        if cls is lexomat.vDataForBase:
            return cls(os.path.join(self.folder, "b.ini"))
        obj = cls()
        if cls is lexomat.vBot and rng.random() < 0.7:
            obj.base = lexomat.vDataForBase(os.path.join(self.folder, "b.ini"))
        return obj

    def call(self, rng, objects):
        obj = rng.choice(objects)
        names = [n for n in dir(type(obj)) if not n.startswith("__") or n == "__init__"]
        target = rng.choice([obj, lexomat]) if rng.random() < 0.2 else obj
        if target is lexomat:
            # The module's functions and classes; rebinding its other names (options,
            # __version__) would only spoil later tests.
            names = [n for n in lexomat.__all__
                     if not n.startswith("E") and callable(getattr(lexomat, n))]
        name = rng.choice(names)
        args = [random_value(rng, self.folder) for _ in range(rng.randrange(7))]
        attribute = getattr(target, name, None)
        if callable(attribute):
            attribute(*args)
        else:
            setattr(target, name, args[0] if args else None)

    def test_random_calls_never_crash(self):
        for seed in SEEDS:
            with self.subTest(seed=seed):
                self.run_calls(random.Random(seed))

    def run_calls(self, rng):
        objects = [self.make(rng) for _ in range(8)]
        stop = threading.Event()
        shared = lexomat.vBot()

        # Another thread keeps the shared bot at work while this one swaps its base.
        def worker():
            while not stop.is_set():
                try:
                    shared.AddVoprosOtvet("кот", "мяу")
                    shared.GetOtvet("кот")
                    shared.NotLang("ghbdtn" * 20000)
                except Exception:
                    pass

        thread = threading.Thread(target=worker)
        thread.start()
        try:
            outcomes = {"returned": 0, "raised": 0}
            for i in range(CALLS):
                if i % 50 == 0:
                    shared.base = rng.choice(
                        [None, lexomat.vDataForBase(os.path.join(self.folder, "b.ini"))]
                    )
                if rng.random() < 0.05:
                    objects[rng.randrange(len(objects))] = self.make(rng)  # the old one goes
                try:
                    self.call(rng, objects)
                    outcomes["returned"] += 1
                except Exception:
                    outcomes["raised"] += 1
        finally:
            stop.set()
            thread.join()
        self.assertGreater(outcomes["returned"], CALLS // 20)
        self.assertGreater(outcomes["raised"], CALLS // 20)


if __name__ == "__main__":
    unittest.main()
