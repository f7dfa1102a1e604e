// The library's exceptions in Python: lexomat.ERangeError (an IndexError), lexomat.EConvertError
// (a ValueError) and lexomat.EIniFileException (an OSError), each with the library's message.
#pragma once

#include <pybind11/pybind11.h>

#include "toolkit/errors.h"

void BindExceptions(pybind11::module_& m);

// Raises lexomat.EConvertError with e's message for the characters start … end of the str
// object that Windows-1251 lacks, carrying them as UnicodeEncodeError does: start, end, object,
// reason and encoding.
[[noreturn]] void RaiseUnmappable(const lexomat::EConvertError& e, PyObject* object,
                                  Py_ssize_t start, Py_ssize_t end);

// The class lexomat.EConvertError.
PyObject* UnmappableErrorType();
