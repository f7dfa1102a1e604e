"""readme_table.py: the README's table of the library's names and their Python forms, made from
the operations' catalog that the built module carries. Run with the built package on PYTHONPATH
and paste its output between the README's markers; test_readme checks that they agree."""

import sys


def rows(module):
    """(library name, Python form) of every English form, in the catalog's order."""
    for holder, name, operation, *_ in module._lexomat._english:
        yield operation, ("vBot." if holder == "bot" else "") + name


def table(module):
    """The table in Markdown, two operations a row."""
    pairs = list(rows(module))
    lines = ["| library | Python form | library | Python form |", "| --- | --- | --- | --- |"]
    for i in range(0, len(pairs), 2):
        cells = []
        for library, python in pairs[i:i + 2]:
            cells += [f"`{library}`", f"`{python}`"]
        cells += [""] * (4 - len(cells))
        lines.append("| " + " | ".join(cells) + " |")
    return "\n".join(lines) + "\n"


if __name__ == "__main__":
    sys.path.pop(0)  # the source folder holds a lexomat package without its extension
    import lexomat

    sys.stdout.write(table(lexomat))
