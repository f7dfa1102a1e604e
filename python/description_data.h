// The operations' entries as plain Python data, for the generators of the stubs, __all__ and
// the README's table, and for the tests: lexomat._lexomat._operations and ._english.
#pragma once

#include <pybind11/pybind11.h>

#include <vector>

#include "python/binding.h"

// Every operation: (name, subject, result, params), each parameter (name, kind, in/out, has a
// default); subject is "module", "text", "bot" or "base".
pybind11::list DescriptionData();

// The English bindings of one holder ("module" or "bot"): (holder, name, operation, result,
// params, example, example's result), each parameter (name, kind, in/out, default), the default
// None, "", True, False, or Ellipsis for one left out of the signature.
void AppendEnglishData(pybind11::list& all, const char* holder,
                       const std::vector<Binding>& bindings);
