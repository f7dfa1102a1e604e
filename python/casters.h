// How the fields and constructors of the module's classes cross into Python: a Text is a str of
// one character per Windows-1251 byte (by the one codec, so byte 0x98 is U+0098), a 32-bit
// integer is an int that must fit.
#pragma once

#include <pybind11/pybind11.h>

#include <cstdint>

#include "python/text_conversion.h"
#include "toolkit/text.h"

// A signed 32-bit argument; another int raises OverflowError.
struct Int32 {
  std::int32_t value;
};

namespace pybind11::detail {

template <>
struct type_caster<lexomat::Text> {
  PYBIND11_TYPE_CASTER(lexomat::Text, const_name("str"));

  // A str (or Windows-1251 bytes); a character outside Windows-1251 raises the codec's
  // EConvertError.
  bool load(handle src, bool) {
    TextForm form;
    return ReadText(src.ptr(), value, form);
  }

  static handle cast(const lexomat::Text& t, return_value_policy, handle) {
    PyObject* s = StrOf(t);
    if (s == nullptr) throw error_already_set();
    return s;
  }
};

// An integer struct's caster: an int within Low … High, else OverflowError; what is no int does
// not match.
template <class T, long long Low, long long High>
struct BoundedIntegerCaster {
  PYBIND11_TYPE_CASTER(T, const_name("int"));
  bool load(handle src, bool) {
    if (!PyLong_Check(src.ptr())) return false;
    int overflow = 0;
    const long long v = PyLong_AsLongLongAndOverflow(src.ptr(), &overflow);
    if (overflow != 0 || v < Low || v > High) {
      PyErr_Format(PyExc_OverflowError, "%R does not fit in 32 bits", src.ptr());
      throw error_already_set();
    }
    value.value = static_cast<decltype(value.value)>(v);
    return true;
  }
  static handle cast(T n, return_value_policy, handle) { return PyLong_FromLongLong(n.value); }
};

template <>
struct type_caster<Int32> : BoundedIntegerCaster<Int32, INT32_MIN, INT32_MAX> {};

}  // namespace pybind11::detail
