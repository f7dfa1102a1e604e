// The docstring of an operation's Python callable, made from its entry: the signature line that
// inspect.signature reads, what it does (the entry's text for its English form), what Python
// adds (unsigned integers, texts as str or bytes, errors= and fold_lookalikes=), and its example
// with what it gives.
#pragma once

#include <pybind11/pybind11.h>

#include <string>

#include "python/binding.h"

// Where a callable lives, as its docstring's example reaches it.
struct DocPlace {
  bool method;          // "$self" rather than "$module"
  const char* caller;   // what the example's call starts with: "lexomat.", "lexomat.vText().", ...
  const char* fixture;  // what the example's object holds, or nullptr
};

// The docstring of b. The library's form of an operation that keeps no state shows its example's
// result by running it through example, a callable of the same name (nullptr: from the entry).
std::string DocOf(const Binding& b, const DocPlace& place, pybind11::handle example);
