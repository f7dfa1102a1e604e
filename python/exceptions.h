// The library's exceptions in Python: lexomat.ERangeError (an IndexError), lexomat.EConvertError
// (a UnicodeEncodeError, so a ValueError) and lexomat.EIniFileException (an OSError made as
// OSError(errno, strerror, filename) makes one, so that ENOENT is also a FileNotFoundError), each
// with the library's message as its str().
#pragma once

#include <pybind11/pybind11.h>

#include <exception>

void BindExceptions(pybind11::module_& m);

// Sets the Python error of the exception p when it is one of the library's; false otherwise.
bool SetLibraryError(std::exception_ptr p);
