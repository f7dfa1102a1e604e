// Every operation of the catalog as a Python function or method, made from its entry: the
// module's functions for the Text primitives, vText's text operations (which vDataForBase and
// vBot have too), vDataForBase's storage operations and vBot's bot operations, each under the
// library's name, and the English forms of the entries' Python faces on the module and on vBot.
#pragma once

#include <pybind11/pybind11.h>

#include "python/guarded.h"

void BindOperations(pybind11::module_& m,
                    pybind11::class_<GuardedText, std::shared_ptr<GuardedText>>& text,
                    pybind11::class_<GuardedBase, std::shared_ptr<GuardedBase>>& base,
                    pybind11::class_<GuardedBot, std::shared_ptr<GuardedBot>>& bot);
