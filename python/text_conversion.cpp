#include "python/text_conversion.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include <sys/mman.h>

#include "toolkit/cp1251.h"
#include "toolkit/errors.h"
#include "unicode/lookalike_folding.h"

namespace {

// Memory of a large text is asked to come in huge pages before it is first written, so that
// filling it faults in a few large pages instead of thousands of small ones; a hint only.
void PreferHugePages(void* data, std::size_t size) {
  constexpr std::size_t kHugePage = std::size_t{2} << 20;
  if (size < 2 * kHugePage) return;
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t last = (begin + size) & ~(kHugePage - 1);
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

// Every unit is looked up and stored without a test; whether any had no byte is known from the
// bits of all the lookups together, and only then is the first such unit found for the error.
template <class Unit>
Text FromUnits(const Unit* units, Py_ssize_t n) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(n));
  PreferHugePages(bytes.data(), static_cast<std::size_t>(n));
  bytes.resize(static_cast<std::size_t>(n));
  char* out = bytes.data();
  std::int16_t missing = 0;
  for (Py_ssize_t i = 0; i < n; ++i) {
    const Py_UCS4 u = units[i];
    const auto b = static_cast<std::int16_t>(u < 0x800 ? cp1251::kLowBytes[u] : cp1251::ByteOf(u));
    missing |= b;
    out[i] = static_cast<char>(b);
  }
  if (missing < 0) {
    for (Py_ssize_t i = 0; i < n; ++i) {
      if (cp1251::ByteOf(units[i]) < 0) cp1251::Unmappable(units[i]);
    }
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
    const auto size = static_cast<std::size_t>(PyBytes_GET_SIZE(o));
    std::string bytes;
    bytes.reserve(size);
    PreferHugePages(bytes.data(), size);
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
  PreferHugePages(PyUnicode_DATA(s), v.size() * PyUnicode_KIND(s));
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
  PreferHugePages(PyBytes_AS_STRING(b), v.size());
  std::memcpy(PyBytes_AS_STRING(b), v.data(), v.size());
  return b;
}

PyObject* TextObject(const Text& t, TextForm form) {
  return form == TextForm::kBytes ? BytesOf(t) : StrOf(t);
}
