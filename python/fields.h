// The fields of the library's objects as Python attributes, read and written under the object's
// mutex; an object made without __init__ raises TypeError.
#pragma once

#include <pybind11/pybind11.h>

#include <cstdint>

#include "python/casters.h"
#include "python/guarded.h"

// A readable and writable field of a guarded object.
template <class Class, class T, class Value>
void Field(Class& c, const char* name, Value T::*field, const char* doc) {
  using Guarded = typename Class::type;
  c.def_property(
      name,
      [field](pybind11::handle s) { return Locked<Guarded>(s, [&](T& v) { return v.*field; }); },
      [field](pybind11::handle s, const Value& value) {
        Locked<Guarded>(s, [&](T& v) { v.*field = value; });
      },
      doc);
}

// The integer fields take the module's 32-bit argument rules.
template <class Class, class T>
void IntField(Class& c, const char* name, std::int32_t T::*field, const char* doc) {
  using Guarded = typename Class::type;
  c.def_property(
      name,
      [field](pybind11::handle s) { return Locked<Guarded>(s, [&](T& v) { return v.*field; }); },
      [field](pybind11::handle s, Int32 n) {
        Locked<Guarded>(s, [&](T& v) { v.*field = n.value; });
      },
      doc);
}
