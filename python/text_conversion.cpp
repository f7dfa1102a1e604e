#include "python/text_conversion.h"

#include <pybind11/pybind11.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "python/exceptions.h"
#include "toolkit/cp1251.h"
#include "toolkit/errors.h"
#include "toolkit/huge_pages.h"
#include "unicode/lookalike_folding.h"

using namespace lexomat;

namespace {

// Every unit is looked up and stored without a test; whether any had no byte is known from the
// bits of all the lookups together, and only then are such units dealt with as errors says.
template <class Unit>
Text FromUnits(PyObject* s, const Unit* units, Py_ssize_t n, Unmappable errors) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(n));
  AdviseHugePages(bytes.data(), static_cast<std::size_t>(n));
  bytes.resize(static_cast<std::size_t>(n));
  char* out = bytes.data();
  std::int16_t missing = 0;
  for (Py_ssize_t i = 0; i < n; ++i) {
    const Py_UCS4 u = units[i];
    const auto b = static_cast<std::int16_t>(u < 0x800 ? cp1251::kLowBytes[u] : cp1251::ByteOf(u));
    missing |= b;
    out[i] = static_cast<char>(b);
  }
  if (missing >= 0) return Text(std::move(bytes));
  std::size_t kept = 0;
  for (Py_ssize_t i = 0; i < n; ++i) {
    const int b = cp1251::ByteOf(units[i]);
    if (b >= 0) {
      out[kept++] = static_cast<char>(b);
      continue;
    }
    if (errors == Unmappable::kReplace) out[kept++] = '?';
    if (errors != Unmappable::kStrict) continue;
    // The whole run of such characters, as UnicodeEncodeError reports it.
    Py_ssize_t end = i + 1;
    while (end < n && cp1251::ByteOf(units[end]) < 0) ++end;
    try {
      cp1251::Unmappable(units[i]);
    } catch (const EConvertError& e) {
      RaiseUnmappable(e, s, i, end);
    }
  }
  bytes.resize(kept);
  return Text(std::move(bytes));
}

Text FromStr(PyObject* s, Unmappable errors) {
  const Py_ssize_t n = PyUnicode_GET_LENGTH(s);
  const void* data = PyUnicode_DATA(s);
  if (PyUnicode_IS_ASCII(s)) {
    return Text(std::string(static_cast<const char*>(data), static_cast<std::size_t>(n)));
  }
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

// The two-byte characters of every pair of bytes, so that a wide str is filled two characters a
// lookup.
const std::vector<std::uint32_t>& PairTable() {
  static const std::vector<std::uint32_t> pairs = [] {
    std::vector<std::uint32_t> table(1 << 16);
    for (unsigned i = 0; i < table.size(); ++i) {
      // In memory order: the first byte's character first.
      unsigned char two[2];
      std::memcpy(two, &i, 2);
      const char16_t chars[2] = {cp1251::kCodePoints[two[0]], cp1251::kCodePoints[two[1]]};
      std::memcpy(&table[i], chars, 4);
    }
    return table;
  }();
  return pairs;
}

void FillWide(PyObject* s, const Text& t) {
  const std::vector<std::uint32_t>& pairs = PairTable();
  auto* out = static_cast<char*>(PyUnicode_DATA(s));
  const std::string_view v = t.view();
  std::size_t i = 0;
  for (; i + 2 <= v.size(); i += 2) {
    std::uint16_t two;
    std::memcpy(&two, v.data() + i, 2);
    std::memcpy(out + 2 * i, &pairs[two], 4);
  }
  if (i < v.size()) {
    const char16_t last = cp1251::kCodePoints[static_cast<unsigned char>(v[i])];
    std::memcpy(out + 2 * i, &last, 2);
  }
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

// A str that Windows-1251 cannot hold as it stands, with its look-alikes folded; what then
// remains outside Windows-1251 is treated as errors says, its place counted in the folded str.
// A str without a UTF-8 form (a lone surrogate) is taken as it stands.
Text FoldedStr(PyObject* s, Unmappable errors) {
  Py_ssize_t size = 0;
  const char* utf8 = PyUnicode_AsUTF8AndSize(s, &size);
  if (utf8 == nullptr) {
    PyErr_Clear();
    return FromStr(s, errors);
  }
  const std::string folded =
      lookalike_folding::Fold(std::string_view(utf8, static_cast<std::size_t>(size)));
  PyObject* refolded =
      PyUnicode_DecodeUTF8(folded.data(), static_cast<Py_ssize_t>(folded.size()), "strict");
  if (refolded == nullptr) throw pybind11::error_already_set();
  const pybind11::object owner = pybind11::reinterpret_steal<pybind11::object>(refolded);
  return FromStr(refolded, errors);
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
    PyErr_SetString(PyExc_TypeError, "errors must be a str");
    throw pybind11::error_already_set();
  }
  static const std::pair<const char*, Unmappable> kModes[] = {{"strict", Unmappable::kStrict},
                                                              {"replace", Unmappable::kReplace},
                                                              {"ignore", Unmappable::kIgnore}};
  for (const auto& [word, mode] : kModes) {
    if (PyUnicode_CompareWithASCIIString(name, word) == 0) return mode;
  }
  PyErr_Format(PyExc_ValueError, "errors must be 'strict', 'replace' or 'ignore', not %R", name);
  throw pybind11::error_already_set();
}

bool ReadText(PyObject* o, Text& t, TextForm& form, Unmappable errors) {
  if (PyUnicode_Check(o)) {
    if (PyUnicode_READY(o) < 0) throw std::bad_alloc();
    // Text that fits is read as it stands, folded or not; only the rest is folded.
    if (!fold_lookalikes) {
      t = FromStr(o, errors);
    } else {
      try {
        t = FromStr(o, Unmappable::kStrict);
      } catch (const pybind11::error_already_set& e) {
        if (!e.matches(UnmappableErrorType())) throw;
        t = FoldedStr(o, errors);
      }
    }
    form = TextForm::kStr;
    return true;
  }
  if (PyBytes_Check(o)) {
    const auto size = static_cast<std::size_t>(PyBytes_GET_SIZE(o));
    std::string bytes;
    bytes.reserve(size);
    AdviseHugePages(bytes.data(), size);
    bytes.assign(PyBytes_AS_STRING(o), size);
    t = Text(std::move(bytes));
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
  AdviseHugePages(PyUnicode_DATA(s), v.size() * PyUnicode_KIND(s));
  if (largest < 0x80) {
    std::memcpy(PyUnicode_DATA(s), v.data(), v.size());
  } else if (largest < 0x100) {
    Fill<Py_UCS1>(s, t);
  } else {
    FillWide(s, t);
  }
  return s;
}

PyObject* BytesOf(const Text& t) {
  const std::string_view v = t.view();
  PyObject* b = PyBytes_FromStringAndSize(nullptr, static_cast<Py_ssize_t>(v.size()));
  if (b == nullptr) return nullptr;
  AdviseHugePages(PyBytes_AS_STRING(b), v.size());
  std::memcpy(PyBytes_AS_STRING(b), v.data(), v.size());
  return b;
}

PyObject* TextObject(const Text& t, TextForm form) {
  return form == TextForm::kBytes ? BytesOf(t) : StrOf(t);
}
