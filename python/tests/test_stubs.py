"""The installed type stubs against the module: every stubbed function exists with the same
parameter names, every public name is stubbed, and docstrings match help()'s."""

import ast
import inspect
import os
import unittest

import lexomat


def stub_tree():
    path = os.path.join(os.path.dirname(lexomat.__file__), "__init__.pyi")
    with open(path, encoding="utf-8") as f:
        return ast.parse(f.read())


def runtime_parameters(function):
    return list(inspect.signature(function).parameters)


def stub_parameters(node):
    return [a.arg for a in node.args.args + node.args.kwonlyargs]


class StubsTest(unittest.TestCase):
    def test_functions_match_the_module(self):
        tree = stub_tree()
        classes = {n.name: n for n in tree.body if isinstance(n, ast.ClassDef)}
        shared = [n for n in classes["_TextOperations"].body if isinstance(n, ast.FunctionDef)]
        checked = 0
        for node in tree.body:
            if isinstance(node, ast.FunctionDef):
                pairs = [(getattr(lexomat, node.name), node)]
            elif isinstance(node, ast.ClassDef) and node.name.startswith("v"):
                cls = getattr(lexomat, node.name)
                own = [n for n in node.body if isinstance(n, ast.FunctionDef)]
                pairs = [(getattr(cls, n.name), n) for n in own + shared if n.name != "__init__"]
            else:
                continue
            for function, stub in pairs:
                with self.subTest(name=stub.name):
                    self.assertEqual(runtime_parameters(function), stub_parameters(stub))
                    doc = ast.get_docstring(stub)
                    if doc is not None:
                        self.assertIn(doc, inspect.getdoc(function))
                    checked += 1
        self.assertGreater(checked, 60)

    def test_every_public_name_is_stubbed(self):
        body = stub_tree().body
        stubbed = {n.name for n in body if hasattr(n, "name")}
        stubbed |= {n.target.id for n in body if isinstance(n, ast.AnnAssign)}  # options
        self.assertEqual(set(lexomat.__all__) - stubbed, set())

    def test_docstrings_carry_a_python_example(self):
        self.assertIn(">>> lexomat.vText().NotLang('ghbdtn')\n'привет'", lexomat.vText.NotLang.__doc__)
        self.assertIn(">>> lexomat.cut_before(text='123-456', separator='3-')\n('12', '456')",
                      lexomat.cut_before.__doc__)
        self.assertIn(">>> lexomat.equal(a='Привет', b='привет', ignore_case=True)\nTrue",
                      lexomat.equal.__doc__)
        self.assertIn(">>> lexomat.vText().Sravnit('Привет', 'привет', True)\nTrue",
                      lexomat.vText.Sravnit.__doc__)
        self.assertNotIn("1 when", lexomat.vText.Sravnit.__doc__)


if __name__ == "__main__":
    unittest.main()
