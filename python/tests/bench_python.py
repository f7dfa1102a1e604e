"""Figures of the Python module, beside the plain Python form of the same work and beside the C++
operation: medians of several runs, printed as ratios measured in one run. A benchmark, not a
test: nothing is asserted, and the test command does not run it.

    PYTHONPATH=build/python python3 python/tests/bench_python.py [build/benchmarks/toolkit_bench]

With toolkit_bench given, each operation on 8 MiB of bytes is also set beside the same
operation's time in toolkit_bench at 8 MiB. benchmarks/python_edge.py times with the helpers
here."""

import json
import random
import statistics
import subprocess
import sys
import time

import lexomat

RUNS = 7
BIG = 8 << 20
WORDS = ["Привет", "мир", "peku", "Hello", "кот", "ёлка", "WORLD", "|", "щука", "TOP", "1234",
         "гигиена", "cyxapb", "Ёж", "ghbdtn", "мама", "КОТ", "слова"]


def median_seconds(f, runs=RUNS):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        f()
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def per_call_seconds(f, calls=20000):
    def batch():
        for _ in range(calls):
            f()
    return median_seconds(batch) / calls


def mixed(size):
    rng = random.Random(7)
    parts, n = [], 0
    while n < size:
        w = rng.choice(WORDS) + " "
        parts.append(w)
        n += len(w)
    return "".join(parts)[:size]


def repeated(unit, size):
    return (unit * (size // len(unit) + 1))[:size]


def halved(text):
    """text with "#" at its middle, where toolkit_bench puts the delimiter."""
    marked = bytearray(text)
    marked[len(text) // 2 - 1] = ord("#")
    return bytes(marked)


def texts_of(size):
    """The texts of BYTES_CASES at size, by kind."""
    text = mixed(size).encode("cp1251")
    return {
        "mixed": text,
        "seven": repeated("Hello world | peku TOP ", size).encode("cp1251"),
        "cyrillic": repeated("Привет мир | кот ёлка ", size).encode("cp1251"),
        "half": halved(text),
    }


def notlang_table():
    # The mapping NotLang applies, read off the library one character at a time.
    v = lexomat.vText()
    table = {}
    for b in range(1, 256):
        c = bytes([b]).decode("cp1251", errors="ignore") or "\u0098"
        if v.NotLang(c) != c:
            table[ord(c)] = v.NotLang(c)
    return table


def against_python(s):
    v = lexomat.vText()
    table = notlang_table()
    rows = [
        ("LowerCase(s) / s.lower()", lambda: lexomat.LowerCase(s), lambda: s.lower(), "<= 1"),
        ("vText().NotLang(s) / s.translate(table)", lambda: v.NotLang(s),
         lambda: s.translate(table), "<= 0.2"),
        ("ZamenitelFraz(s, case-sensitive) / s.replace",
         lambda: v.ZamenitelFraz(s, "кот", "пёс", True), lambda: s.replace("кот", "пёс"), "<= 2"),
    ]
    print("8 MiB str                                   ours       Python    ratio")
    for name, ours, theirs, goal in rows:
        a, b = median_seconds(ours), median_seconds(theirs)
        print(f"{name:42s} {a * 1e3:8.2f} ms {b * 1e3:8.2f} ms {a / b:6.2f}  (goal {goal})")
    small = s[:1024]
    print(f"{'one call of NotLang on 1 KiB':42s} {per_call_seconds(lambda: v.NotLang(small)) * 1e6:8.2f} µs"
          "  (goal <= 2 µs)")


# Each operation on bytes as toolkit_bench calls it: (benchmark, text kind, call).
BYTES_CASES = [
    ("BM_LowerCase", "mixed", lambda t: lexomat.LowerCase(t)),
    ("BM_UpperCase", "mixed", lambda t: lexomat.UpperCase(t)),
    ("BM_NotLang", "mixed", lambda t: lexomat.vText().NotLang(t)),
    ("BM_Caps", "mixed", lambda t: lexomat.vText().Caps(t)),
    ("BM_ZamenitelFraz", "mixed",
     lambda t: lexomat.vText().ZamenitelFraz(t, "кот".encode("cp1251"), "пёс".encode("cp1251"), 0)),
    ("BM_PoslednyayaFraza", "mixed", lambda t: lexomat.vText().PoslednyayaFraza(t, 100)),
    ("BM_CountOtDo", "mixed",
     lambda t: lexomat.vText().CountOtDo(t, "ко".encode("cp1251"), 0, 0xFFFFFFFF, 0)),
    ("BM_FindFrazs", "mixed",
     lambda t: lexomat.vText().FindFrazs(t, "кот|peku|zz|".encode("cp1251"), b"|")),
    ("BM_Anagramma", "mixed", lambda t: lexomat.vText().Anagramma(t)),
    ("BM_BezPovtorov", "mixed", lambda t: lexomat.vText().BezPovtorov(t, 1)),
    ("BM_AntiAntibot", "mixed",
     lambda t: lexomat.vText().AntiAntibot(t, 0, b"eyuopakxcbnmETYUOPADHKXCBM",
                                           "еуиоракхсьптетуиораднкхсвм".encode("cp1251"))),
    ("BM_DoPosle", "half", lambda t: lexomat.vText().DoPosle(t, 1, b"#")),
    ("BM_CutDo", "half", lambda t: lexomat.vText().CutDo(t, b"#")),
    ("BM_NaEnglishe", "seven", lambda t: lexomat.vText().NaEnglishe(t)),
    ("BM_NaRuss", "cyrillic", lambda t: lexomat.vText().NaRuss(t)),
]


def toolkit_times(toolkit_bench, sizes=(BIG,), cases=BYTES_CASES):
    """Seconds of each case's benchmark at each size, by (name, size)."""
    names = "|".join(name for name, _, _ in cases)
    sized = "|".join(str(size) for size in sizes)
    done = subprocess.run([toolkit_bench, f"--benchmark_filter=^({names})/({sized})$",
                           "--benchmark_format=json", "--benchmark_repetitions=5",
                           "--benchmark_report_aggregates_only=true"],
                          capture_output=True, check=True, text=True)
    times = {}
    for b in json.loads(done.stdout)["benchmarks"]:
        if b.get("aggregate_name") == "median":
            unit = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b["time_unit"]]
            name, size = b["run_name"].split("/")
            times[(name, int(size))] = b["real_time"] * unit
    return times


def against_cpp(toolkit_bench):
    texts = texts_of(BIG)
    cpp = toolkit_times(toolkit_bench) if toolkit_bench else {}
    print("\n8 MiB bytes                       Python      toolkit_bench   ratio (goal <= 1.3)")
    for name, kind, call in BYTES_CASES:
        ours = median_seconds(lambda: call(texts[kind]))
        theirs = cpp.get((name, BIG))
        ratio = f"{ours / theirs:6.2f}" if theirs else "     -"
        shown = f"{theirs * 1e3:8.2f} ms" if theirs else "       -   "
        print(f"{name[3:]:30s} {ours * 1e3:8.2f} ms {shown}   {ratio}")


def main():
    against_python(mixed(BIG))
    against_cpp(sys.argv[1] if len(sys.argv) > 1 else None)


if __name__ == "__main__":
    main()
