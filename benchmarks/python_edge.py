"""The Python edge's cost: what a call adds to the C++ operation, measured as medians of several
runs in one process for each module given. A benchmark, not a test: nothing is asserted.

    python3 benchmarks/python_edge.py BUILD/python [OTHER/python ...] [--toolkit-bench PATH]

Each folder is a PYTHONPATH that holds a built lexomat (the build's own, or a copy of an older
one, to set figures before and after beside each other). The figures:

- NotLang on 8 MiB of bytes over a copy of those bytes into a new bytes object (goal <= 2);
- one call on a 1 KiB str, in microseconds (goal <= 1);
- NotLang on 64 MiB of bytes over the C++ operation plus that copy (goal <= 1.2), the C++
  operation's time taken from toolkit_bench when it is given;
- a str call against its parts: the codec both ways and the operation on bytes (goal <= 1);
- Pos on 8 MiB of bytes, which reads them in place, over bytes.find of the same.

The timing helpers are python/tests/bench_python.py's."""

import json
import os
import subprocess
import sys

MEASURE = r'''
import json, random
import lexomat
from bench_python import median_seconds as median, per_call_seconds as per_call

words = ["Привет", "мир", "ghbdtn", "Hello", "кот", "ёлка", "WORLD", "1234", "—", "«да»"]
rng = random.Random(7)
def mixed(size):
    parts, n = [], 0
    while n < size:
        w = rng.choice(words) + " "
        parts.append(w)
        n += len(w)
    return "".join(parts)[:size]

out = {}
small = mixed(1024)
v1 = lexomat.vText()
out["notlang_1k_str_us"] = per_call(lambda: v1.NotLang(small)) * 1e6
out["swap_layout_1k_str_us"] = per_call(lambda: lexomat.swap_layout(small)) * 1e6
out["caps_1k_str_us"] = per_call(lambda: lexomat.swap_case(small)) * 1e6
for size, name, runs in ((8 << 20, "8m", 15), (64 << 20, "64m", 7)):
    s = mixed(size)
    b = s.encode("cp1251")
    v = lexomat.vText()
    out[f"notlang_{name}_bytes_ms"] = median(lambda: v.NotLang(b), runs) * 1e3
    out[f"copy_{name}_bytes_ms"] = median(lambda: bytes(memoryview(b)), runs) * 1e3
    if name == "8m":
        out["notlang_8m_str_ms"] = median(lambda: v.NotLang(s), runs) * 1e3
        # The codec both ways, as the module runs it: str in (Pos reads it, returns an int),
        # str out (Delete of nothing gives back the text it read, as it is), out of NotLang's
        # result, whose characters are not the argument's.
        r = v.NotLang(s)
        out["codec_in_8m_ms"] = median(lambda: lexomat.Pos(s, "\x00"), runs) * 1e3
        out["codec_out_8m_ms"] = (median(lambda: lexomat.Delete(r, size + 1, 1), runs) -
                                  median(lambda: lexomat.Pos(r, "\x00"), runs)) * 1e3
        # An operation that is no byte map reads bytes where they lie: a search for what is
        # not there, beside a plain read of the same bytes.
        out["pos_8m_bytes_ms"] = median(lambda: lexomat.Pos(b, b"\x00"), runs) * 1e3
        out["find_8m_bytes_ms"] = median(lambda: b.find(b"\x00"), runs) * 1e3
print(json.dumps(out))
'''


def measure(path):
    helpers = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "python", "tests")
    done = subprocess.run([sys.executable, "-c", MEASURE],
                          env={"PYTHONPATH": os.pathsep.join([path, helpers])},
                          capture_output=True, text=True, check=True)
    return json.loads(done.stdout)


def toolkit_ms(bench, size):
    """BM_NotLang's time at size from toolkit_bench, in milliseconds."""
    done = subprocess.run([bench, f"--benchmark_filter=^BM_NotLang/{size}$",
                           "--benchmark_format=json", "--benchmark_repetitions=5",
                           "--benchmark_report_aggregates_only=true"],
                          capture_output=True, text=True, check=True)
    for row in json.loads(done.stdout)["benchmarks"]:
        if row.get("aggregate_name") == "median":
            scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0}[row["time_unit"]]
            return row["real_time"] * scale
    return None


def main():
    args = sys.argv[1:]
    bench = None
    if "--toolkit-bench" in args:
        i = args.index("--toolkit-bench")
        bench = args[i + 1]
        del args[i:i + 2]
    cpp64 = toolkit_ms(bench, 64 << 20) if bench else None
    for path in args:
        f = measure(path)
        print(f"== {path}")
        print(f"NotLang(bytes) 8 MiB: {f['notlang_8m_bytes_ms']:.3f} ms = "
              f"{f['notlang_8m_bytes_ms'] / f['copy_8m_bytes_ms']:.2f}x a copy into a new bytes "
              f"({f['copy_8m_bytes_ms']:.3f} ms; goal <= 2)")
        print(f"one call on a 1 KiB str: v.NotLang {f['notlang_1k_str_us']:.2f} us, "
              f"swap_layout {f['swap_layout_1k_str_us']:.2f} us, swap_case "
              f"{f['caps_1k_str_us']:.2f} us (goal <= 1)")
        line = f"NotLang(bytes) 64 MiB: {f['notlang_64m_bytes_ms']:.2f} ms"
        if cpp64 is not None:
            floor = cpp64 + f["copy_64m_bytes_ms"]
            line += (f" = {f['notlang_64m_bytes_ms'] / floor:.2f}x the C++ operation "
                     f"({cpp64:.2f} ms) plus a copy ({f['copy_64m_bytes_ms']:.2f} ms; goal <= 1.2)")
        print(line)
        print(f"Pos(bytes) 8 MiB, read in place: {f['pos_8m_bytes_ms']:.3f} ms = "
              f"{f['pos_8m_bytes_ms'] / f['find_8m_bytes_ms']:.2f}x bytes.find "
              f"({f['find_8m_bytes_ms']:.3f} ms)")
        parts = f["codec_in_8m_ms"] + f["notlang_8m_bytes_ms"] + f["codec_out_8m_ms"]
        print(f"NotLang(str) 8 MiB: {f['notlang_8m_str_ms']:.2f} ms = "
              f"{f['notlang_8m_str_ms'] / parts:.2f}x its parts: codec in "
              f"{f['codec_in_8m_ms']:.2f} + operation on bytes {f['notlang_8m_bytes_ms']:.2f} + "
              f"codec out {f['codec_out_8m_ms']:.2f} ms (goal <= 1)")


main()
