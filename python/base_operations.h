// vDataForBase and vBot in Python. Their operations read and write the base file, and may wait
// for its lock, without the GIL; the object's mutex (and for a bot, its base's) is held instead.
#pragma once

#include <pybind11/pybind11.h>

void BindBaseOperations(pybind11::module_& m);
