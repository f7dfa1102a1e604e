#include "python/fields.h"

#include <limits>

namespace py = pybind11;

namespace {

[[noreturn]] void RefuseType(const char* name, const char* wanted, py::handle value) {
  PyErr_Format(PyExc_TypeError, "'%s' must be %s, not %s", name, wanted,
               Py_TYPE(value.ptr())->tp_name);
  throw py::error_already_set();
}

}  // namespace

lexomat::Text FieldText(const char* name, py::handle value) {
  lexomat::Text t;
  TextForm form;
  if (!ReadText(value.ptr(), t, form, {Unmappable{}, FoldLookalikes()})) {
    RefuseType(name, "str", value);
  }
  return t;
}

std::int32_t FieldInteger(const char* name, py::handle value) {
  if (!PyLong_Check(value.ptr()) || PyBool_Check(value.ptr())) RefuseType(name, "int", value);
  int overflow = 0;
  const long long v = PyLong_AsLongLongAndOverflow(value.ptr(), &overflow);
  if (overflow != 0 || v < std::numeric_limits<std::int32_t>::min() ||
      v > std::numeric_limits<std::int32_t>::max()) {
    PyErr_Format(PyExc_OverflowError, "'%s' must lie in -2147483648..2147483647, not %R", name,
                 value.ptr());
    throw py::error_already_set();
  }
  return static_cast<std::int32_t>(v);
}

py::object StrObject(const lexomat::Text& t) {
  py::object s = py::reinterpret_steal<py::object>(StrOf(t));
  if (!s) throw py::error_already_set();
  return s;
}
