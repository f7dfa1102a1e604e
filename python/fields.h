// The fields of the library's objects as Python attributes, read and written under the object's
// mutex; an object made without __init__ raises TypeError. A text field takes a str (or
// Windows-1251 bytes), an integer field an int within 32 bits and never a bool, each refused in
// Python's words.
#pragma once

#include <pybind11/pybind11.h>

#include <cstdint>
#include <string>

#include "python/guarded.h"
#include "python/text_conversion.h"

// The Text that a field is given; TypeError for another object.
lexomat::Text FieldText(const char* name, pybind11::handle value);

// The signed 32-bit integer that a field is given; TypeError for what is no int (a bool
// included), OverflowError for one beyond 32 bits.
std::int32_t FieldInteger(const char* name, pybind11::handle value);

// A str of a Text; error_already_set when memory runs out.
pybind11::object StrObject(const lexomat::Text& t);

// A readable and writable text field of a guarded object.
template <class Class, class T>
void Field(Class& c, const char* name, lexomat::Text T::*field, const char* doc) {
  using Guarded = typename Class::type;
  c.def_property(
      name,
      [field](pybind11::handle s) {
        return StrObject(Locked<Guarded>(s, [&](T& v) { return v.*field; }));
      },
      [field, name](pybind11::handle s, pybind11::handle value) {
        lexomat::Text t = FieldText(name, value);
        Locked<Guarded>(s, [&](T& v) { v.*field = std::move(t); });
      },
      doc);
}

// A readable and writable integer field.
template <class Class, class T>
void IntField(Class& c, const char* name, std::int32_t T::*field, const char* doc) {
  using Guarded = typename Class::type;
  c.def_property(
      name,
      [field](pybind11::handle s) { return Locked<Guarded>(s, [&](T& v) { return v.*field; }); },
      [field, name](pybind11::handle s, pybind11::handle value) {
        const std::int32_t n = FieldInteger(name, value);
        Locked<Guarded>(s, [&](T& v) { v.*field = n; });
      },
      doc);
}
