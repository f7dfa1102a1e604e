#include "toolkit/cp1251.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

#include "toolkit/cp1251_forms.h"
#include "toolkit/cp1251_vectors.h"
#include "toolkit/errors.h"
#include "toolkit/large_string.h"
#include "toolkit/simd_target.h"

namespace lexomat {

namespace cp1251 {
namespace {

constexpr std::array<char16_t, 256> BuildCodePoints() {
  std::array<char16_t, 256> cps{};
  for (int b = 0; b < 256; ++b) cps[b] = forms::CodePointOf(b);
  return cps;
}

// Every mapped code point lies below U+0800 (two UTF-8 bytes) or in U+2000–U+21FF (three), so
// two direct tables answer every character; -1 marks what Windows-1251 lacks.
constexpr char32_t kHighStart = 0x2000;
constexpr std::size_t kHighSize = 0x200;

template <std::size_t N>
constexpr std::array<std::int16_t, N> BuildReverse(char32_t start) {
  std::array<std::int16_t, N> bytes{};
  for (auto& b : bytes) b = -1;
  for (int b = 0; b < 256; ++b) {
    const char32_t cp = BuildCodePoints()[b];
    if (cp >= start && cp < start + N) bytes[cp - start] = static_cast<std::int16_t>(b);
  }
  return bytes;
}

constexpr auto kLow = BuildReverse<0x800>(0);

// Each byte's UTF-8 form packed into the low bytes of a word, in memory order, and its length
// in the top byte.
constexpr std::array<std::uint32_t, 256> BuildUtf8Forms() {
  std::array<std::uint32_t, 256> packed{};
  for (int b = 0; b < 256; ++b) {
    const forms::Form f = forms::FormOf(b);
    packed[b] = f.unit[0] | (f.unit[1] << 8) | (f.unit[2] << 16) | (std::uint32_t{f.length} << 24);
  }
  return packed;
}

constexpr std::array<std::uint32_t, 256> kUtf8 = BuildUtf8Forms();

constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

std::uint64_t Load8(const char* p) {
  std::uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}

[[noreturn]] void Malformed(std::size_t at) {
  throw EConvertError(Text("Invalid UTF-8 at byte ") + Text(std::to_string(at + 1)));
}

unsigned Continuation(std::string_view s, std::size_t i, std::size_t start) {
  if (i >= s.size()) Malformed(start);
  const auto c = static_cast<unsigned char>(s[i]);
  if ((c & 0xC0) != 0x80) Malformed(start);
  return c & 0x3F;
}

// Decodes the sequence of two or more units that starts at s[i], advancing i past it; rejects
// overlong forms, surrogates and values beyond U+10FFFF.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
  const std::size_t start = i;
  const auto lead = static_cast<unsigned char>(s[i]);
  if (lead >= 0xC2 && lead <= 0xDF) {
    const char32_t cp = ((lead & 0x1Fu) << 6) | Continuation(s, i + 1, start);
    i += 2;
    return cp;
  }
  int extra = 0;
  char32_t cp = 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2, cp = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3, cp = lead & 0x07;
  } else {
    Malformed(start);
  }
  for (int k = 1; k <= extra; ++k) cp = (cp << 6) | Continuation(s, i + k, start);
  const bool overlong = (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000);
  if (overlong || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) Malformed(start);
  i += extra + 1;
  return cp;
}

// Writes the form of byte c as a whole word at out, the bytes beyond its length to be overwritten
// by the forms that follow; returns the end of the form.
char* PutWord(unsigned char c, char* out) {
  const std::uint32_t form = kUtf8[c];
  std::memcpy(out, &form, 4);
  return out + (form >> 24);
}

// PutWord for four bytes, each placed by the lengths of those before it summed in pairs, so
// that the next place waits for one addition, not a chain of four.
[[gnu::always_inline]] inline char* PutFour(const unsigned char* in, char* out) {
  const std::uint32_t f0 = kUtf8[in[0]], f1 = kUtf8[in[1]], f2 = kUtf8[in[2]], f3 = kUtf8[in[3]];
  const std::size_t l0 = f0 >> 24, l2 = f2 >> 24;
  const std::size_t first = l0 + (f1 >> 24), second = l2 + (f3 >> 24);
  std::memcpy(out, &f0, 4);
  std::memcpy(out + l0, &f1, 4);
  std::memcpy(out + first, &f2, 4);
  std::memcpy(out + first + l2, &f3, 4);
  return out + first + second;
}

// The bytes the vector path left (all of them on a target without it): eight bytes a step, copied
// whole where they are ASCII and otherwise a word a byte, with no branch on its length, while
// three more bytes follow the step, whose forms hold the last word's slack; then a word a byte
// while three more follow, and each of the last bytes' own units. Returns the end of what it
// wrote.
char* EncodeRest(std::string_view in, char* out) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(in.data());
  const std::size_t n = in.size();
  std::size_t i = 0;
  for (; i + 8 + 3 <= n; i += 8) {
    if ((Load8(in.data() + i) & kHighBits) == 0) {
      std::memcpy(out, bytes + i, 8);
      out += 8;
      continue;
    }
    out = PutFour(bytes + i + 4, PutFour(bytes + i, out));
  }
  for (; i + 3 < n; ++i) out = PutWord(bytes[i], out);
  for (; i < n; ++i) {
    const std::uint32_t form = kUtf8[bytes[i]];
    for (std::uint32_t k = 0; k < form >> 24; ++k) *out++ = static_cast<char>(form >> 8 * k);
  }
  return out;
}

}  // namespace

const std::array<char16_t, 256> kCodePoints = BuildCodePoints();

const std::array<std::int16_t, 0x800> kLowBytes = kLow;
const std::array<std::int16_t, 0x200> kHighBytes = BuildReverse<kHighSize>(kHighStart);

[[noreturn]] void Unmappable(char32_t cp) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(cp));
  throw EConvertError(Text("Character U+") + Text(hex) + Text(" has no Windows-1251 form"));
}

// A short text is written into a buffer with room for its longest form and copied from there,
// which costs less than sizing its form first, except on AVX-512 VBMI2, which sizes it faster; a
// longer one is written once into room sized exactly beforehand.
std::string ToUtf8(const Text& t) {
  constexpr std::size_t kShort = 1024;
  const std::string_view in = t.view();
  if (in.size() <= kShort && !VbmiChosen()) {
    char forms[3 * kShort + 64];
    const Progress done = EncodeUtf8(in.data(), in.size(), forms, sizeof forms);
    return std::string(forms, EncodeRest(in.substr(done.read), forms + done.written));
  }
  return FilledString(Utf8SizeOf(in.data(), in.size()), [&](char* out, std::size_t size) {
    const Progress done = EncodeUtf8(in.data(), in.size(), out, size);
    EncodeRest(in.substr(done.read), out + done.written);
  });
}

namespace {

// Decodes the character at utf8[i] (eight at once where they are ASCII) into out, advancing i
// and out past it.
void DecodeOne(std::string_view utf8, std::size_t& i, char*& o) {
  if (i + 8 <= utf8.size() && (Load8(utf8.data() + i) & kHighBits) == 0) {
    std::memcpy(o, utf8.data() + i, 8);
    o += 8, i += 8;
    return;
  }
  const auto lead = static_cast<unsigned char>(utf8[i]);
  if (lead < 0x80) {
    *o++ = static_cast<char>(lead);
    ++i;
    return;
  }
  // Cyrillic letters take two units and the dashes and quotes three: both decoded here, the rest
  // by the full decoder.
  if (lead >= 0xC2 && lead <= 0xDF && i + 1 < utf8.size()) {
    const auto next = static_cast<unsigned char>(utf8[i + 1]);
    const int b = kLow[((lead & 0x1Fu) << 6) | (next & 0x3Fu)];
    if ((next & 0xC0) == 0x80 && b >= 0) {
      *o++ = static_cast<char>(b);
      i += 2;
      return;
    }
  }
  // E2 and two continuations: the dashes, quotes and the other characters of three units.
  if (lead == 0xE2 && i + 2 < utf8.size()) {
    const auto second = static_cast<unsigned char>(utf8[i + 1]);
    const auto third = static_cast<unsigned char>(utf8[i + 2]);
    const unsigned offset = ((second & 0x3Fu) << 6) | (third & 0x3Fu);
    if ((second & 0xC0) == 0x80 && (third & 0xC0) == 0x80 && offset < kHighSize &&
        kHighBytes[offset] >= 0) {
      *o++ = static_cast<char>(kHighBytes[offset]);
      i += 3;
      return;
    }
  }
  const char32_t cp = NextCodePoint(utf8, i);
  const int b = ByteOf(cp);
  if (b < 0) Unmappable(cp);
  *o++ = static_cast<char>(b);
}

// Where the vector path takes nothing (characters of other kinds in a row, or a target without
// it), this many bytes are decoded here before it is asked again, twice as many each time it
// takes nothing again, up to a limit; and fewer than the widest block reads are decoded here to
// the end.
constexpr std::size_t kScalarRun = 16;
constexpr std::size_t kLongestScalarRun = 1024;
constexpr std::size_t kWidestBlockReads = 64 + 2;

}  // namespace

// The vector path takes what it can; one character of another kind is decoded here, and the
// vector path goes on after it.
Text FromUtf8(std::string_view utf8) {
  std::string out;
  ReserveForAppending(out, utf8.size());
  out.resize(utf8.size());
  char* o = out.data();
  std::size_t run = kScalarRun;
  for (std::size_t i = 0; i < utf8.size();) {
    const Progress common = DecodeCommonUtf8(utf8.data() + i, utf8.size() - i, o);
    i += common.read, o += common.written;
    if (i == utf8.size()) break;
    const std::size_t left = utf8.size() - i;
    std::size_t until = i + 1;
    if (left < kWidestBlockReads) {
      until = utf8.size();
    } else if (common.read == 0) {
      until = i + run;
      run = std::min(2 * run, kLongestScalarRun);
    } else {
      run = kScalarRun;
    }
    while (i < until && i < utf8.size()) DecodeOne(utf8, i, o);
  }
  out.resize(static_cast<std::size_t>(o - out.data()));
  return Text(std::move(out));
}

bool IsFileName(const Text& name) {
  return name.view().find('\0') == std::string_view::npos;
}

std::filesystem::path ToPath(const Text& name) {
  if (!IsFileName(name))
    throw EConvertError(Text("File name holds a zero byte, which would cut it short"));
  return std::filesystem::path(ToUtf8(name));
}

}  // namespace cp1251

}  // namespace lexomat
