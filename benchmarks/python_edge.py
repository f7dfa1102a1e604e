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
- Pos on 8 MiB of bytes, which reads them in place, over bytes.find of the same;
- the operations that build a new text, on bytes of 1 KiB, 8 MiB and 64 MiB, beside the C++
  operation when toolkit_bench is given and beside Copy of their whole result, which a module
  that copies a part of a text straight into the new bytes makes with one copy (a plain
  bytes(memoryview(result)) lacks the huge-page advice, and at 64 MiB in a virtual machine costs
  its 4 KiB page faults): what the edge adds to each, and what a copy of the result costs;
- a bytearray argument, which is copied since its owner may change it meanwhile, beside bytes.

The timing helpers are python/tests/bench_python.py's."""

import json
import os
import subprocess
import sys

MEASURE = r'''
import json, random
import lexomat
from bench_python import median_seconds as median, per_call_seconds as per_call
from bench_python import BYTES_CASES, texts_of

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

# Each text-building case at each size, and Copy of its whole result (the text of a tuple's
# first item). At 1 KiB a vText of the call's own is part of every call.
building = [case for case in BYTES_CASES if case[0] in BUILDING]
for size in SIZES:
    texts = texts_of(size)
    for name, kind, call in building:
        t = texts[kind]
        result = call(t)
        result = result[0] if isinstance(result, tuple) else result
        if size <= 1024:
            out[f"{name}/{size}"] = per_call(lambda: call(t))
            out[f"copy {name}/{size}"] = per_call(lambda: lexomat.Copy(result, 1, len(result)))
        else:
            runs = 15 if size <= 8 << 20 else 7
            out[f"{name}/{size}"] = median(lambda: call(t), runs)
            out[f"copy {name}/{size}"] = median(lambda: lexomat.Copy(result, 1, len(result)), runs)
    if size > 8 << 20:
        continue
    # A bytearray is copied before an operation that is no byte map reads it.
    given = {"bytes": texts["mixed"], "bytearray": bytearray(texts["mixed"])}
    timed = per_call if size <= 1024 else (lambda f: median(f, 15))
    for form, t in given.items():
        out[f"pos {form}/{size}"] = timed(lambda: lexomat.Pos(t, b"\x00"))
print(json.dumps(out))
'''

# The cases of bench_python.BYTES_CASES whose result is a new text.
BUILDING = ["BM_ZamenitelFraz", "BM_Anagramma", "BM_AntiAntibot", "BM_DoPosle", "BM_CutDo",
            "BM_BezPovtorov", "BM_PoslednyayaFraza"]
SIZES = [1 << 10, 8 << 20, 64 << 20]


HELPERS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "python", "tests")


def measure(path):
    setup = f"BUILDING = {BUILDING!r}\nSIZES = {SIZES!r}\n"
    done = subprocess.run([sys.executable, "-c", setup + MEASURE],
                          env={"PYTHONPATH": os.pathsep.join([path, HELPERS])},
                          capture_output=True, text=True, check=True)
    return json.loads(done.stdout)


def toolkit_times(bench, path):
    """bench_python.toolkit_times of NotLang and the text-building cases at every size, read
    with the first module folder's lexomat, which bench_python imports."""
    sys.path[:0] = [path, HELPERS]
    import bench_python
    names = ["BM_NotLang"] + BUILDING
    return bench_python.toolkit_times(bench, tuple(SIZES), [(n, None, None) for n in names])


def building_table(f, cpp):
    """The text-building operations: the call, the C++ operation, their difference and a copy of
    the result into a new bytes, in microseconds."""
    print("text-building operation on bytes   size    Python      C++   Python-C++  Copy(result)")
    for size in SIZES:
        for name in BUILDING:
            ours = f[f"{name}/{size}"] * 1e6
            theirs = cpp.get((name, size))
            shown = (f"{theirs * 1e6:9.1f} {ours - theirs * 1e6:11.1f}" if theirs
                     else "        -           -")
            print(f"  {name[3:]:30s} {size >> 10:6d}K {ours:9.1f} {shown} "
                  f"{f[f'copy {name}/{size}'] * 1e6:11.1f}")
    for size in SIZES[:2]:
        a, b = f[f"pos bytearray/{size}"], f[f"pos bytes/{size}"]
        print(f"Pos(bytearray) {size >> 10}K: {a * 1e6:.2f} us, Pos(bytes) {b * 1e6:.2f} us: "
              f"the copy of a mutable buffer costs {(a - b) * 1e6:.2f} us")


def main():
    args = sys.argv[1:]
    bench = None
    if "--toolkit-bench" in args:
        i = args.index("--toolkit-bench")
        bench = args[i + 1]
        del args[i:i + 2]
    cpp = toolkit_times(bench, args[0]) if bench else {}
    cpp64 = cpp[("BM_NotLang", 64 << 20)] * 1e3 if bench else None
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
        building_table(f, cpp)


main()
