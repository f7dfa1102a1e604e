#include "python/exceptions.h"

#include <pybind11/eval.h>

#include "python/text_conversion.h"
#include "toolkit/errors.h"

using namespace lexomat;

namespace py = pybind11;

namespace {

// The classes and EIniFileException's maker, made once and never released: errors may be set
// until the interpreter ends, and a static py::object would be dropped after it has.
PyObject* range = nullptr;
PyObject* convert = nullptr;
PyObject* ini_failure = nullptr;

// The two classes that follow Python's own, as Python code: their str() is the library's
// message, and an EIniFileException takes the class that OSError gives its errno beside its
// own and pickles whole, message included.
constexpr const char* kClasses = R"(
class EConvertError(UnicodeEncodeError):
    """A text that is no integer, or a character that Windows-1251 cannot hold.

    For a character it is raised as str.encode() raises UnicodeEncodeError: object is the str,
    object[start:end] the run of characters that Windows-1251 lacks and encoding 'cp1251' (with
    look-alikes folded, object is the str after folding). reason, and str(), give the message.
    For a text that is no integer, object is '' and start and end are 0.

    >>> try:
    ...     lexomat.swap_case('a\\U0001F600b')
    ... except lexomat.EConvertError as e:
    ...     print(e, e.start, e.end)
    Character U+1F600 has no Windows-1251 form 1 2
    """

    def __str__(self):
        return self.reason


class EIniFileException(OSError):
    """A base file that could not be written, "Unable to write to PATH", or read otherwise
    than by its absence, "Unable to read PATH".

    It is made as OSError(errno, strerror, filename) makes one: errno is the system's error
    (None without one, as for a lock that another process held too long), strerror why, and
    filename the file. An errno that OSError gives a class of its own makes the exception that
    class too: ENOENT a FileNotFoundError, EACCES a PermissionError, EISDIR an
    IsADirectoryError. str() gives the message.
    """

    def __str__(self):
        return self.__dict__.get("message", OSError.__str__(self))

    def __reduce__(self):
        return (_ini_failure, (str(self), self.errno, self.strerror, self.filename))


_ini_classes = {OSError: EIniFileException}


def _ini_failure(message, errno, strerror, filename):
    """The EIniFileException of that message and cause, of the class its errno gives."""
    kind = type(OSError(errno, "")) if errno is not None else OSError
    cls = _ini_classes.get(kind)
    if cls is None:
        cls = _ini_classes[kind] = type("EIniFileException", (EIniFileException, kind),
                                        {"__module__": __name__, "__doc__": EIniFileException.__doc__})
    failure = cls(errno, strerror, filename)
    failure.message = message
    return failure
)";

// The messages are Windows-1251 (a path may hold Cyrillic); Python gets their Unicode form,
// whole, zero bytes included.
py::object Message(const Exception& e) {
  py::object message = py::reinterpret_steal<py::object>(StrOf(e.Message()));
  if (!message) throw py::error_already_set();
  return message;
}

void SetIniFailure(const EIniFileException& e) {
  const py::object error = e.Errno() != 0 ? py::object(py::int_(e.Errno())) : py::none();
  const py::object reason = e.Reason().empty() ? py::none() : py::object(py::str(e.Reason()));
  const py::object filename = py::reinterpret_steal<py::object>(StrOf(e.FileName()));
  if (!filename) throw py::error_already_set();
  const py::object failure = py::handle(ini_failure)(Message(e), error, reason, filename);
  PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(failure.ptr())), failure.ptr());
}

// An EConvertError that no character caused (StrToInt's) has no place in a str.
void SetConvertError(const EConvertError& e) {
  const py::object failure = py::handle(convert)("cp1251", "", 0, 0, Message(e));
  PyErr_SetObject(convert, failure.ptr());
}

}  // namespace

bool SetLibraryError(std::exception_ptr p) {
  try {
    std::rethrow_exception(p);
  } catch (const ERangeError& e) {
    PyErr_SetObject(range, Message(e).ptr());
  } catch (const EConvertError& e) {
    SetConvertError(e);
  } catch (const EIniFileException& e) {
    SetIniFailure(e);
  } catch (...) {
    return false;
  }
  return true;
}

void BindExceptions(py::module_& m) {
  py::exception<ERangeError> ranges(m, "ERangeError", PyExc_IndexError);
  ranges.attr("__doc__") = "Character access outside 1 … Length: \"Range check error\".";
  range = ranges.release().ptr();
  py::dict scope;
  scope["__name__"] = m.attr("__name__");
  scope["__builtins__"] = py::module_::import("builtins");
  py::exec(kClasses, scope);
  for (const char* name : {"EConvertError", "EIniFileException"}) m.attr(name) = scope[name];
  m.attr("_ini_failure") = scope["_ini_failure"];
  convert = py::object(scope["EConvertError"]).release().ptr();
  ini_failure = py::object(scope["_ini_failure"]).release().ptr();
  SetUnmappableErrorType(convert);
  py::register_exception_translator([](std::exception_ptr p) {
    if (p && !SetLibraryError(p)) std::rethrow_exception(p);
  });
}
