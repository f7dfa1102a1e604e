// The library's exceptions in Python: lexomat.ERangeError (an IndexError), lexomat.EConvertError
// (a ValueError) and lexomat.EIniFileException (an OSError), each with the library's message.
#pragma once

#include <pybind11/pybind11.h>

void BindExceptions(pybind11::module_& m);
