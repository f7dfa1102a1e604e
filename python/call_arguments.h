// A Python call's arguments bound to an operation's parameters, by position and by keyword as a
// Python function binds them, and checked by the parameters' rules and the entry's Python check.
// Every refusal is raised in Python's words, naming the function and the argument.
#pragma once

#include <Python.h>

#include <cstddef>

#include "operations/arguments.h"
#include "python/binding.h"
#include "python/text_conversion.h"

// The checked arguments of one call. Texts come as str or as bytes (or another buffer), not
// mixed, and the answer's texts take the same form.
struct Call {
  operations::Arguments args;
  TextForm form = TextForm::kStr;
  std::size_t textBytes = 0;  // of every text argument together
};

// Binds a vectorcall's arguments (nargs positional ones, then one for each name of kwnames) to
// b's parameters. The keyword-only errors= and fold_lookalikes= of an operation that takes text
// say how a str becomes a Text. Raises TypeError, OverflowError or ValueError.
Call Bind(const Binding& b, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames);
