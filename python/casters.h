// How the module's arguments and results cross into Python: a Text is a str of one character per
// Windows-1251 byte (by the one codec, so byte 0x98 is U+0098), a 32-bit integer is an int that
// must fit, and an unsigned parameter takes any int that fits its 32-bit pattern.
#pragma once

#include <pybind11/pybind11.h>

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "toolkit/cp1251.h"
#include "toolkit/errors.h"
#include "toolkit/text.h"

// A signed 32-bit argument; another int raises OverflowError.
struct Int32 {
  std::int32_t value;
};

// An unsigned 32-bit argument, given as −2³¹ … 2³² − 1 (−1 acts as 4294967295); another int
// raises OverflowError.
struct Word32 {
  std::uint32_t value;
};

namespace pybind11::detail {

// A str holding a lone surrogate has no UTF-8 form for the codec to read; it is refused as the
// codec refuses any character that Windows-1251 lacks, in the codec's words.
[[noreturn]] inline void RefuseSurrogate(PyObject* s) {
  PyErr_Clear();
  Py_UCS4 c = 0;
  for (Py_ssize_t i = 0, n = PyUnicode_GetLength(s); i < n; ++i) {
    c = PyUnicode_READ_CHAR(s, i);
    if (c >= 0xD800 && c <= 0xDFFF) break;
  }
  cp1251::Unmappable(c);
}

template <>
struct type_caster<Text> {
  PYBIND11_TYPE_CASTER(Text, const_name("str"));

  // A str only; a character outside Windows-1251 raises the codec's EConvertError.
  bool load(handle src, bool) {
    if (!PyUnicode_Check(src.ptr())) return false;
    Py_ssize_t size = 0;
    const char* utf8 = PyUnicode_AsUTF8AndSize(src.ptr(), &size);
    if (utf8 == nullptr) RefuseSurrogate(src.ptr());
    value = cp1251::FromUtf8(std::string_view(utf8, static_cast<std::size_t>(size)));
    return true;
  }

  static handle cast(const Text& t, return_value_policy, handle) {
    const std::string utf8 = cp1251::ToUtf8(t);
    PyObject* s = PyUnicode_DecodeUTF8(utf8.data(), static_cast<Py_ssize_t>(utf8.size()), nullptr);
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
template <>
struct type_caster<Word32> : BoundedIntegerCaster<Word32, INT32_MIN, UINT32_MAX> {};

}  // namespace pybind11::detail
