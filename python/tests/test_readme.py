"""The README's Python example runs as written and prints what its comments say."""

import contextlib
import io
import os
import re
import tempfile
import unittest


def readme_example(marker="python example"):
    readme = os.path.join(os.path.dirname(__file__), "..", "..", "README.md")
    with open(readme, encoding="utf-8") as f:
        text = f.read()
    return re.search(r"<!-- " + marker + r" -->\n```python\n(.*?)```", text, re.S).group(1)


def run_printing(test, code):
    """What code prints, run in a temporary folder."""
    folder = tempfile.TemporaryDirectory()
    test.addCleanup(folder.cleanup)
    cwd = os.getcwd()
    os.chdir(folder.name)
    test.addCleanup(os.chdir, cwd)
    out = io.StringIO()
    with contextlib.redirect_stdout(out):
        exec(compile(code, "README.md", "exec"), {})
    return out.getvalue()


class ReadmeTest(unittest.TestCase):
    def test_python_forms_example(self):
        code = readme_example("python forms example")
        expected = "".join(m + "\n" for m in re.findall(r"^\s*print\(.*\)\s+# (.*)$", code, re.M))
        self.assertEqual(len(expected.splitlines()), 8)
        self.assertEqual(run_printing(self, code), expected)

    def test_python_example(self):
        code = readme_example()
        # Every print's comment is what it prints.
        expected = "".join(m + "\n" for m in re.findall(r"^print\(.*\)\s+# (.*)$", code, re.M))
        self.assertEqual(expected, "привет\nмяу 0\n")
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        cwd = os.getcwd()
        os.chdir(folder.name)
        self.addCleanup(os.chdir, cwd)
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            exec(compile(code, "README.md", "exec"), {})
        self.assertEqual(out.getvalue(), expected)


if __name__ == "__main__":
    unittest.main()
