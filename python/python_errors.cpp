#include "python/python_errors.h"

#include <pybind11/pybind11.h>

#include <exception>
#include <new>

#include "operations/parameter.h"
#include "python/exceptions.h"

namespace py = pybind11;

namespace {

// A refusal that Python's own binding left to the operations' rules: a base operation without a
// base is a RuntimeError, a wrong type or count a TypeError, an integer out of range an
// OverflowError, any other value a ValueError.
PyObject* ClassOf(operations::RefusalKind kind) {
  switch (kind) {
    case operations::RefusalKind::kType:
    case operations::RefusalKind::kCount:
      return PyExc_TypeError;
    case operations::RefusalKind::kRange:
      return PyExc_OverflowError;
    case operations::RefusalKind::kNoBase:
      return PyExc_RuntimeError;
    case operations::RefusalKind::kValue:
      return PyExc_ValueError;
  }
  return PyExc_ValueError;
}

}  // namespace

void SetErrorOfCurrentException() {
  try {
    throw;
  } catch (py::error_already_set& e) {
    e.restore();
  } catch (const py::builtin_exception& e) {
    e.set_error();
  } catch (const operations::Refusal& r) {
    PyErr_SetString(ClassOf(r.kind()), r.what());
  } catch (const std::bad_alloc&) {
    PyErr_NoMemory();
  } catch (...) {
    try {
      if (SetLibraryError(std::current_exception())) return;
    } catch (py::error_already_set& e) {
      e.restore();  // the library's error could not be made, memory running out
      return;
    }
    try {
      throw;
    } catch (const std::exception& e) {
      PyErr_SetString(PyExc_RuntimeError, e.what());
    } catch (...) {
      PyErr_SetString(PyExc_SystemError, "an unknown C++ exception ended the call");
    }
  }
}
