"""make_stubs.py TEMPLATE OUTPUT: the type stubs of lexomat, each @NAME@ of the template replaced
by the docstring of lexomat.NAME (without pybind11's signature lines), indented as the
placeholder is. Run with the built package on PYTHONPATH."""

import inspect
import re
import sys

# The source folder beside this script holds a lexomat package without its extension.
sys.path.pop(0)
import lexomat  # noqa: E402


def docstring(name):
    obj = lexomat
    for part in name.split("."):
        obj = getattr(obj, part)
    doc = inspect.cleandoc(obj.__doc__ or "")
    # pybind11 opens a function's docstring with its signatures, one line each.
    lines = doc.split("\n")
    while lines and re.match(r"^(\d+\. )?\w+\(.*\) -> ", lines[0]):
        lines.pop(0)
    return "\n".join(lines).strip().replace('"""', '\\"\\"\\"')


def fill(match):
    indent, name = match.group(1), match.group(2)
    body = docstring(name).replace("\n", "\n" + indent)
    body = re.sub(r"\n[ ]+\n", "\n\n", body)
    return f'{indent}"""{body}"""'


def main():
    template, output = sys.argv[1:]
    with open(template, encoding="utf-8") as f:
        text = f.read()
    text = re.sub(r'^([ ]*)"""@([\w.]+)@"""', fill, text, flags=re.M)
    with open(output, "w", encoding="utf-8") as f:
        f.write(text)


main()
