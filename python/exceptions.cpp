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

// An EIniFileException is an OSError whose str() stays the message; its cause comes beside it as
// errno (None without a system error), strerror (None when not known) and filename.
void RaiseIniFailure(const EIniFileException& e) {
  PyObject* message = StrOf(e.Message());
  if (message == nullptr) return;
  PyObject* value = PyObject_CallOneArg(ini, message);
  Py_DECREF(message);
  if (value == nullptr) return;
  PyObject* error = e.Errno() != 0 ? PyLong_FromLong(e.Errno()) : Py_NewRef(Py_None);
  PyObject* reason =
      e.Reason().empty() ? Py_NewRef(Py_None) : PyUnicode_FromString(e.Reason().c_str());
  PyObject* filename = StrOf(e.FileName());
  if (error && reason && filename && PyObject_SetAttrString(value, "errno", error) == 0 &&
      PyObject_SetAttrString(value, "strerror", reason) == 0 &&
      PyObject_SetAttrString(value, "filename", filename) == 0) {
    PyErr_SetObject(ini, value);
  }
  Py_XDECREF(error);
  Py_XDECREF(reason);
  Py_XDECREF(filename);
  Py_DECREF(value);
}

void Translate(std::exception_ptr p) {
  try {
    if (p) std::rethrow_exception(p);
  } catch (const ERangeError& e) {
    Raise(range, e);
  } catch (const EConvertError& e) {
    Raise(convert, e);
  } catch (const EIniFileException& e) {
    RaiseIniFailure(e);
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
      "A write to the base file that could not be made: \"Unable to write to PATH\". Its cause "
      "is beside it: errno (None without a system error), strerror (why) and filename.");
  // OSError's own str() would put the cause in place of the message.
  py::handle(ini).attr("__str__") = py::cpp_function(
      [](py::handle self) -> py::object {
        const py::tuple args = self.attr("args");
        return args.empty() ? py::str() : py::str(args[0]);
      },
      py::is_method(py::handle(ini)));
  py::register_exception_translator(Translate);
}
