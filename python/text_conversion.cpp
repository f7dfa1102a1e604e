#include "python/text_conversion.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <new>

#include "toolkit/cp1251.h"
#include "toolkit/errors.h"
#include "unicode/lookalike_folding.h"

namespace {

template <class Unit>
Text FromUnits(const Unit* units, Py_ssize_t n) {
  std::string bytes(static_cast<std::size_t>(n), '\0');
  for (Py_ssize_t i = 0; i < n; ++i) {
    const int b = cp1251::ByteOf(units[i]);
    if (b < 0) cp1251::Unmappable(units[i]);
    bytes[static_cast<std::size_t>(i)] = static_cast<char>(b);
  }
  return Text(std::move(bytes));
}

Text FromStr(PyObject* s) {
  const Py_ssize_t n = PyUnicode_GET_LENGTH(s);
  const void* data = PyUnicode_DATA(s);
  if (PyUnicode_IS_ASCII(s)) {
    return Text(std::string(static_cast<const char*>(data), static_cast<std::size_t>(n)));
  }
  switch (PyUnicode_KIND(s)) {
    case PyUnicode_1BYTE_KIND:
      return FromUnits(static_cast<const Py_UCS1*>(data), n);
    case PyUnicode_2BYTE_KIND:
      return FromUnits(static_cast<const Py_UCS2*>(data), n);
    default:
      return FromUnits(static_cast<const Py_UCS4*>(data), n);
  }
}

template <class Unit>
void Fill(PyObject* s, const Text& t) {
  auto* out = static_cast<Unit*>(PyUnicode_DATA(s));
  for (unsigned char c : t.view()) *out++ = static_cast<Unit>(cp1251::kCodePoints[c]);
}

// The largest code point among the bytes of v, as far as the kind of a str needs it: a scan
// for the first non-ASCII byte, then one for the first whose character needs two bytes, which
// in Russian text is found at once.
char16_t Largest(std::string_view v) {
  std::size_t i = 0;
  for (std::uint64_t w; i + 8 <= v.size(); i += 8) {
    std::memcpy(&w, v.data() + i, 8);
    if ((w & 0x8080808080808080ull) != 0) break;
  }
  while (i < v.size() && static_cast<unsigned char>(v[i]) < 0x80) ++i;
  if (i == v.size()) return 0x7F;
  for (; i < v.size(); ++i) {
    const char16_t cp = cp1251::kCodePoints[static_cast<unsigned char>(v[i])];
    if (cp > 0xFF) return cp;
  }
  return 0xFF;
}

std::atomic<bool> fold_lookalikes{false};

// A str that Windows-1251 cannot hold as it stands, with its look-alikes folded; the codec's
// error when the str has no UTF-8 form (a lone surrogate) or still holds a character it lacks.
Text FoldedStr(PyObject* s, const EConvertError& refused) {
  Py_ssize_t size = 0;
  const char* utf8 = PyUnicode_AsUTF8AndSize(s, &size);
  if (utf8 == nullptr) {
    PyErr_Clear();
    throw refused;
  }
  return cp1251::FromUtf8(
      lookalike_folding::Fold(std::string_view(utf8, static_cast<std::size_t>(size))));
}

}  // namespace

void SetFoldLookalikes(bool on) {
  fold_lookalikes = on;
}

bool FoldLookalikes() {
  return fold_lookalikes;
}

bool ReadText(PyObject* o, Text& t, TextForm& form) {
  if (PyUnicode_Check(o)) {
    if (PyUnicode_READY(o) < 0) throw std::bad_alloc();
    // Text that fits is read as it stands, folded or not; only the rest is folded.
    try {
      t = FromStr(o);
    } catch (const EConvertError& e) {
      if (!fold_lookalikes) throw;
      t = FoldedStr(o, e);
    }
    form = TextForm::kStr;
    return true;
  }
  if (PyBytes_Check(o)) {
    t = Text(std::string(PyBytes_AS_STRING(o), static_cast<std::size_t>(PyBytes_GET_SIZE(o))));
    form = TextForm::kBytes;
    return true;
  }
  return false;
}

// A str must be made in the narrowest kind that holds its largest character.
PyObject* StrOf(const Text& t) {
  const std::string_view v = t.view();
  const char16_t largest = Largest(v);
  PyObject* s = PyUnicode_New(static_cast<Py_ssize_t>(v.size()), largest);
  if (s == nullptr) return nullptr;
  if (largest < 0x80) {
    std::memcpy(PyUnicode_DATA(s), v.data(), v.size());
  } else if (largest < 0x100) {
    Fill<Py_UCS1>(s, t);
  } else {
    Fill<Py_UCS2>(s, t);
  }
  return s;
}

PyObject* BytesOf(const Text& t) {
  return PyBytes_FromStringAndSize(t.view().data(), static_cast<Py_ssize_t>(t.view().size()));
}

PyObject* TextObject(const Text& t, TextForm form) {
  return form == TextForm::kBytes ? BytesOf(t) : StrOf(t);
}
