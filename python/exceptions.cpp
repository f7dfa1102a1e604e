#include "python/exceptions.h"

#include <exception>

#include "python/text_conversion.h"
#include "toolkit/errors.h"

using namespace lexomat;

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

// The attributes of UnicodeEncodeError; an EConvertError that no character caused (StrToInt's)
// has them all None, from its class.
constexpr const char* kPlaceAttributes[] = {"encoding", "object", "start", "end", "reason"};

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

PyObject* UnmappableErrorType() {
  return convert;
}

void RaiseUnmappable(const EConvertError& e, PyObject* object, Py_ssize_t start, Py_ssize_t end) {
  namespace py = pybind11;
  const py::object message = py::reinterpret_steal<py::object>(StrOf(e.Message()));
  if (!message) throw py::error_already_set();
  const py::object value =
      py::reinterpret_steal<py::object>(PyObject_CallOneArg(convert, message.ptr()));
  if (!value) throw py::error_already_set();
  value.attr("encoding") = "cp1251";
  value.attr("object") = py::reinterpret_borrow<py::object>(object);
  value.attr("start") = start;
  value.attr("end") = end;
  value.attr("reason") = "character has no Windows-1251 form";
  PyErr_SetObject(convert, value.ptr());
  throw py::error_already_set();
}

void BindExceptions(py::module_& m) {
  range = MakeClass<ERangeError>(m, "ERangeError", PyExc_IndexError,
                                 "Character access outside 1 … Length: \"Range check error\".");
  convert = MakeClass<EConvertError>(
      m, "EConvertError", PyExc_ValueError,
      "A text that is no integer, or a character that Windows-1251 cannot hold.\n\nFor a "
      "character it carries its place as UnicodeEncodeError does: object is the str, "
      "object[start:end] the run of characters that Windows-1251 lacks, reason why, encoding "
      "'cp1251' (with lexomat.options.fold_lookalikes on, object is the str after folding). "
      "For a text that is no integer they are None.\n\n"
      ">>> try:\n...     lexomat.swap_case('a\\U0001F600b')\n... except lexomat.EConvertError as "
      "e:\n"
      "...     print(e, e.start, e.end)\nCharacter U+1F600 has no Windows-1251 form 1 2");
  for (const char* name : kPlaceAttributes) py::handle(convert).attr(name) = py::none();
  ini = MakeClass<EIniFileException>(
      m, "EIniFileException", PyExc_OSError,
      "A write to the base file that could not be made: \"Unable to write to PATH\"; or a read "
      "of it that failed otherwise than by its absence: \"Unable to read PATH\". Its cause "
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
