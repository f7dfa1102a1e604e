#include "python/exceptions.h"

#include <exception>

#include "python/text_conversion.h"
#include "toolkit/errors.h"

namespace py = pybind11;

namespace {

// The Python classes, made once and never released: the translator may run until the
// interpreter ends, and a static py::object would be dropped after it has.
PyObject* range = nullptr;
PyObject* convert = nullptr;
PyObject* ini = nullptr;

template <class E>
PyObject* MakeClass(py::module_& m, const char* name, PyObject* base, const char* doc) {
  py::exception<E> type(m, name, base);
  type.attr("__doc__") = doc;
  return type.release().ptr();
}

// The messages are Windows-1251 (a path may hold Cyrillic); Python gets their Unicode form,
// whole, zero bytes included.
void Raise(PyObject* type, const Exception& e) {
  PyObject* message = StrOf(e.Message());
  if (message == nullptr) return;
  PyErr_SetObject(type, message);
  Py_DECREF(message);
}

void Translate(std::exception_ptr p) {
  try {
    if (p) std::rethrow_exception(p);
  } catch (const ERangeError& e) {
    Raise(range, e);
  } catch (const EConvertError& e) {
    Raise(convert, e);
  } catch (const EIniFileException& e) {
    Raise(ini, e);
  }
}

}  // namespace

void BindExceptions(py::module_& m) {
  range = MakeClass<ERangeError>(m, "ERangeError", PyExc_IndexError,
                                 "Character access outside 1 … Length: \"Range check error\".");
  convert = MakeClass<EConvertError>(
      m, "EConvertError", PyExc_ValueError,
      "A text that is no integer, or a character that Windows-1251 cannot hold.");
  ini = MakeClass<EIniFileException>(
      m, "EIniFileException", PyExc_OSError,
      "A write to the base file that could not be made: \"Unable to write to PATH\".");
  py::register_exception_translator(Translate);
}
