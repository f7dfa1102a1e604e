#include "python/text_conversion.h"

#include <pybind11/pybind11.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <new>

#include "toolkit/cp1251.h"
#include "toolkit/cp1251_vectors.h"
#include "toolkit/cp1251_wide.h"
#include "toolkit/errors.h"
#include "toolkit/huge_pages.h"
#include "toolkit/large_string.h"
#include "unicode/lookalike_folding.h"

using namespace lexomat;

namespace {

PyObject* unmappable_type = nullptr;

// EConvertError for the character c, placed at start … end of s.
[[noreturn]] void RaiseFor(PyObject* s, Py_ssize_t start, Py_ssize_t end, Py_UCS4 c) {
  try {
    cp1251::Unmappable(c);
  } catch (const EConvertError& e) {
    RaiseUnmappable(e, s, start, end);
  }
}

// The byte of every character of a handler's replacement; one that Windows-1251 lacks is
// refused as strict would refuse it.
template <class Unit>
std::size_t HandlerResult(PyObject* s, Py_ssize_t start, Py_ssize_t end, Py_ssize_t n,
                          PyObject* result, std::string& out) {
  namespace py = pybind11;
  const py::object owner = py::reinterpret_steal<py::object>(result);
  PyObject* replacement = nullptr;
  Py_ssize_t next = 0;
  if (!PyTuple_Check(result) || !PyArg_ParseTuple(result, "On", &replacement, &next) ||
      !(PyUnicode_Check(replacement) || PyBytes_Check(replacement))) {
    PyErr_SetString(PyExc_TypeError, "encoding error handler must return (str/bytes, int) tuple");
    throw py::error_already_set();
  }
  if (PyBytes_Check(replacement)) {
    out.append(PyBytes_AS_STRING(replacement), PyBytes_GET_SIZE(replacement));
  } else {
    const Py_ssize_t length = PyUnicode_GET_LENGTH(replacement);
    for (Py_ssize_t i = 0; i < length; ++i) {
      const int b = cp1251::ByteOf(PyUnicode_READ_CHAR(replacement, i));
      if (b < 0) RaiseFor(s, start, end, PyUnicode_READ_CHAR(replacement, i));
      out += static_cast<char>(b);
    }
  }
  if (next < 0) next += n;
  if (next < 0 || next > n) {
    PyErr_Format(PyExc_IndexError, "position %zd from error handler out of bounds", next);
    throw py::error_already_set();
  }
  return static_cast<std::size_t>(next);
}

// The str of n units again, each character that Windows-1251 lacks handled as errors says; a
// whole run of such characters is handed over at once, as UnicodeEncodeError reports it.
template <class Unit>
Text Handled(PyObject* s, const Unit* units, Py_ssize_t n, const Unmappable& errors) {
  std::string out;
  ReserveForAppending(out, static_cast<std::size_t>(n));
  for (Py_ssize_t i = 0; i < n;) {
    const int b = cp1251::ByteOf(units[i]);
    if (b >= 0) {
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    Py_ssize_t end = i + 1;
    while (end < n && cp1251::ByteOf(units[end]) < 0) ++end;
    switch (errors.mode) {
      case Unmappable::Mode::kStrict:
        RaiseFor(s, i, end, units[i]);
      case Unmappable::Mode::kReplace:
        out.append(static_cast<std::size_t>(end - i), '?');
        i = end;
        break;
      case Unmappable::Mode::kIgnore:
        i = end;
        break;
      case Unmappable::Mode::kHandler: {
        PyObject* exception = PyObject_CallFunction(PyExc_UnicodeEncodeError, "sOnns", "cp1251", s,
                                                    i, end, "character has no Windows-1251 form");
        if (exception == nullptr) throw pybind11::error_already_set();
        PyObject* result = PyObject_CallOneArg(errors.handler, exception);
        Py_DECREF(exception);
        if (result == nullptr) throw pybind11::error_already_set();
        i = static_cast<Py_ssize_t>(HandlerResult<Unit>(s, i, end, n, result, out));
        break;
      }
    }
  }
  return Text(std::move(out));
}

// The vector path of the unit's size, where there is one: how many leading units it took.
std::size_t CommonUnits(const Py_UCS1* units, std::size_t n, char* out) {
  return cp1251::Latin1CommonToBytes(units, n, out);
}
std::size_t CommonUnits(const Py_UCS2* units, std::size_t n, char* out) {
  return cp1251::Ucs2CommonToBytes(units, n, out);
}
std::size_t CommonUnits(const Py_UCS4*, std::size_t, char*) {
  return 0;
}

// The vector path takes what it can; every other unit is looked up and stored without a test,
// and the vector path goes on after it. Whether any had no byte is known from the bits of all
// the lookups together, and only then are such units dealt with as errors says.
// Each byte is stored once, into storage that was never zero-filled.
template <class Unit>
Text FromUnits(PyObject* s, const Unit* units, Py_ssize_t n, const Unmappable& errors) {
  std::int16_t missing = 0;
  std::string bytes = FilledString(static_cast<std::size_t>(n), [&](char* out, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
      i += CommonUnits(units + i, size - i, out + i);
      if (i == size) break;
      const Py_UCS4 u = units[i];
      const auto b =
          static_cast<std::int16_t>(u < 0x800 ? cp1251::kLowBytes[u] : cp1251::ByteOf(u));
      missing |= b;
      out[i] = static_cast<char>(b);
    }
  });
  if (missing >= 0) return Text(std::move(bytes));
  return Handled(s, units, n, errors);
}

Text CopiedText(const void* data, Py_ssize_t n) {
  std::string bytes;
  ReserveForAppending(bytes, static_cast<std::size_t>(n));
  bytes.assign(static_cast<const char*>(data), static_cast<std::size_t>(n));
  return Text(std::move(bytes));
}

Text FromStr(PyObject* s, const Unmappable& errors) {
  const Py_ssize_t n = PyUnicode_GET_LENGTH(s);
  const void* data = PyUnicode_DATA(s);
  if (PyUnicode_IS_ASCII(s)) return CopiedText(data, n);
  switch (PyUnicode_KIND(s)) {
    case PyUnicode_1BYTE_KIND:
      return FromUnits(s, static_cast<const Py_UCS1*>(data), n, errors);
    case PyUnicode_2BYTE_KIND:
      return FromUnits(s, static_cast<const Py_UCS2*>(data), n, errors);
    default:
      return FromUnits(s, static_cast<const Py_UCS4*>(data), n, errors);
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

// The str s with its look-alikes folded, or nullptr when s has no UTF-8 form (a lone surrogate)
// with no Python error left set.
PyObject* Refolded(PyObject* s) {
  Py_ssize_t size = 0;
  const char* utf8 = PyUnicode_AsUTF8AndSize(s, &size);
  if (utf8 == nullptr) {
    PyErr_Clear();
    return nullptr;
  }
  const std::string folded =
      lookalike_folding::Fold(std::string_view(utf8, static_cast<std::size_t>(size)));
  PyObject* refolded =
      PyUnicode_DecodeUTF8(folded.data(), static_cast<Py_ssize_t>(folded.size()), "strict");
  if (refolded == nullptr) throw pybind11::error_already_set();
  return refolded;
}

// A str that Windows-1251 cannot hold as it stands, with its look-alikes folded; what then
// remains outside Windows-1251 is treated as errors says, its place counted in the folded str.
// A str without a UTF-8 form is taken as it stands.
Text FoldedStr(PyObject* s, const Unmappable& errors) {
  PyObject* refolded = Refolded(s);
  if (refolded == nullptr) return FromStr(s, errors);
  const pybind11::object owner = pybind11::reinterpret_steal<pybind11::object>(refolded);
  return FromStr(refolded, errors);
}

// Bytes, or the bytes of another object's contiguous buffer, as a Text.
bool ReadBuffer(PyObject* o, Text& t) {
  if (PyBytes_Check(o)) {
    t = CopiedText(PyBytes_AS_STRING(o), PyBytes_GET_SIZE(o));
    return true;
  }
  if (!PyObject_CheckBuffer(o)) return false;
  Py_buffer view;
  if (PyObject_GetBuffer(o, &view, PyBUF_SIMPLE) != 0) throw pybind11::error_already_set();
  struct Released {
    Py_buffer* view;
    ~Released() { PyBuffer_Release(view); }
  } released{&view};
  t = CopiedText(view.buf, view.len);
  return true;
}

}  // namespace

void SetFoldLookalikes(bool on) {
  fold_lookalikes = on;
}

bool FoldLookalikes() {
  return fold_lookalikes;
}

Unmappable UnmappableMode(PyObject* name) {
  if (!PyUnicode_Check(name)) {
    PyErr_Format(PyExc_TypeError, "argument 'errors' must be str, not %s", Py_TYPE(name)->tp_name);
    throw pybind11::error_already_set();
  }
  static const std::pair<const char*, Unmappable::Mode> kOwn[] = {
      {"strict", Unmappable::Mode::kStrict},
      {"replace", Unmappable::Mode::kReplace},
      {"ignore", Unmappable::Mode::kIgnore}};
  for (const auto& [word, mode] : kOwn) {
    if (PyUnicode_CompareWithASCIIString(name, word) == 0) return {mode, nullptr};
  }
  const char* utf8 = PyUnicode_AsUTF8(name);
  if (utf8 == nullptr) throw pybind11::error_already_set();
  // The registry raises LookupError for a name it does not know, and keeps what it returns.
  PyObject* handler = PyCodec_LookupError(utf8);
  if (handler == nullptr) throw pybind11::error_already_set();
  Py_DECREF(handler);
  return {Unmappable::Mode::kHandler, handler};
}

bool ReadText(PyObject* o, Text& t, TextForm& form, const TextOptions& options) {
  if (PyUnicode_Check(o)) {
    if (PyUnicode_READY(o) < 0) throw std::bad_alloc();
    // Text that fits is read as it stands, folded or not; only the rest is folded.
    if (!options.fold) {
      t = FromStr(o, options.errors);
    } else {
      try {
        t = FromStr(o, Unmappable{});
      } catch (const pybind11::error_already_set& e) {
        if (!e.matches(unmappable_type)) throw;
        t = FoldedStr(o, options.errors);
      }
    }
    form = TextForm::kStr;
    return true;
  }
  if (!ReadBuffer(o, t)) return false;
  form = TextForm::kBytes;
  return true;
}

// Both are kept with a zero after their bytes, as a borrowing Text wants them.
bool ReadTextInPlace(PyObject* o, Text& t, TextForm& form, const TextOptions& options) {
  if (PyBytes_Check(o)) {
    t = Text::Borrowing({PyBytes_AS_STRING(o), static_cast<std::size_t>(PyBytes_GET_SIZE(o))});
    form = TextForm::kBytes;
    return true;
  }
  if (PyUnicode_Check(o)) {
    if (PyUnicode_READY(o) < 0) throw std::bad_alloc();
    // ASCII is its own Windows-1251 form, and never folded.
    if (PyUnicode_IS_ASCII(o)) {
      t = Text::Borrowing({static_cast<const char*>(PyUnicode_DATA(o)),
                           static_cast<std::size_t>(PyUnicode_GET_LENGTH(o))});
      form = TextForm::kStr;
      return true;
    }
  }
  return ReadText(o, t, form, options);
}

bool ReadPath(PyObject* o, Text& t) {
  TextForm form;
  if (PyUnicode_Check(o) || PyObject_CheckBuffer(o)) return ReadText(o, t, form, {});
  PyObject* path = PyOS_FSPath(o);
  if (path == nullptr) {
    if (!PyErr_ExceptionMatches(PyExc_TypeError)) throw pybind11::error_already_set();
    PyErr_Clear();
    return false;
  }
  const pybind11::object owner = pybind11::reinterpret_steal<pybind11::object>(path);
  return ReadText(path, t, form, {});
}

PyObject* FoldedStrOf(PyObject* s) {
  if (PyUnicode_READY(s) < 0) return nullptr;
  PyObject* refolded = Refolded(s);
  return refolded != nullptr ? refolded : Py_NewRef(s);
}

void SetUnmappableErrorType(PyObject* type) {
  unmappable_type = type;
}

void RaiseUnmappable(const EConvertError& e, PyObject* object, Py_ssize_t start, Py_ssize_t end) {
  namespace py = pybind11;
  const py::object message = py::reinterpret_steal<py::object>(StrOf(e.Message()));
  if (!message) throw py::error_already_set();
  PyObject* value =
      PyObject_CallFunction(unmappable_type, "sOnnO", "cp1251", object, start, end, message.ptr());
  if (value == nullptr) throw py::error_already_set();
  PyErr_SetObject(unmappable_type, value);
  Py_DECREF(value);
  throw py::error_already_set();
}

// A str must be made in the narrowest kind that holds its largest character.
PyObject* StrOf(const Text& t) {
  const std::string_view v = t.view();
  const char16_t largest = Largest(v);
  PyObject* s = PyUnicode_New(static_cast<Py_ssize_t>(v.size()), largest);
  if (s == nullptr) return nullptr;
  AdviseHugePages(PyUnicode_DATA(s), v.size() * PyUnicode_KIND(s));
  if (largest < 0x80) {
    std::memcpy(PyUnicode_DATA(s), v.data(), v.size());
  } else if (largest < 0x100) {
    Fill<Py_UCS1>(s, t);
  } else {
    cp1251::WideOf(v.data(), v.size(), static_cast<Py_UCS2*>(PyUnicode_DATA(s)));
  }
  return s;
}

PyObject* BytesOf(const Text& t) {
  return BytesOf(t.view());
}

// An empty part of a text may have no bytes at all to point at, which memcpy must not be given.
PyObject* BytesOf(std::string_view v) {
  PyObject* b = PyBytes_FromStringAndSize(nullptr, static_cast<Py_ssize_t>(v.size()));
  if (b == nullptr || v.empty()) return b;
  AdviseHugePages(PyBytes_AS_STRING(b), v.size());
  std::memcpy(PyBytes_AS_STRING(b), v.data(), v.size());
  return b;
}

PyObject* TextObject(const Text& t, TextForm form) {
  return form == TextForm::kBytes ? BytesOf(t) : StrOf(t);
}
