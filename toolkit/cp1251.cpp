#include "toolkit/cp1251.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

#include "toolkit/cp1251_vectors.h"
#include "toolkit/errors.h"
#include "toolkit/large_string.h"
#include "toolkit/simd_target.h"

namespace lexomat {

namespace cp1251 {
namespace {

// Code points of the bytes 0x80–0xBF; 0xC0–0xFF are U+0410–U+044F in order. 0x98 is undefined
// in the standard table and stands for U+0098 so that every byte has a Unicode form.
constexpr char16_t kUpperHalf[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 0x88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 0x98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // 0xA0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // 0xA8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // 0xB0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // 0xB8
};

constexpr std::array<char16_t, 256> BuildCodePoints() {
  std::array<char16_t, 256> cps{};
  for (int b = 0; b < 256; ++b) {
    cps[b] = b < 0x80 ? char16_t(b) : b < 0xC0 ? kUpperHalf[b - 0x80] : char16_t(0x0410 + b - 0xC0);
  }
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

// Each byte's UTF-8 form packed into the low bytes of a word, in memory order, and its length.
struct Utf8Forms {
  std::uint32_t packed[256];
  std::uint8_t length[256];
};

constexpr Utf8Forms BuildUtf8Forms() {
  Utf8Forms forms{};
  for (int b = 0; b < 256; ++b) {
    const char32_t cp = BuildCodePoints()[b];
    std::uint8_t units[3] = {};
    std::uint8_t n = 0;
    if (cp < 0x80) {
      units[n++] = static_cast<std::uint8_t>(cp);
    } else if (cp < 0x800) {
      units[n++] = static_cast<std::uint8_t>(0xC0 | (cp >> 6));
      units[n++] = static_cast<std::uint8_t>(0x80 | (cp & 0x3F));
    } else {
      units[n++] = static_cast<std::uint8_t>(0xE0 | (cp >> 12));
      units[n++] = static_cast<std::uint8_t>(0x80 | ((cp >> 6) & 0x3F));
      units[n++] = static_cast<std::uint8_t>(0x80 | (cp & 0x3F));
    }
    forms.packed[b] = units[0] | (units[1] << 8) | (units[2] << 16);
    forms.length[b] = n;
  }
  return forms;
}

constexpr Utf8Forms kUtf8 = BuildUtf8Forms();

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

std::size_t Utf8Size(std::string_view t) {
  std::size_t size = t.size();
  for (unsigned char c : t) size += kUtf8.length[c] - 1;
  return size;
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

// Runs of eight ASCII bytes are copied whole; every other byte writes its packed form as one
// word and advances by its length, into room sized exactly beforehand (plus the word's slack).
std::string ToUtf8(const Text& t) {
  const std::string_view in = t.view();
  if (VbmiChosen()) {
    return FilledString(VbmiUtf8Size(in.data(), in.size()), [&](char* out, std::size_t size) {
      VbmiEncodeUtf8(in.data(), in.size(), out, size);
    });
  }
  const std::size_t size = Utf8Size(in);
  std::string out;
  ReserveForAppending(out, size + 3);
  out.resize(size + 3);
  char* o = out.data();
  std::size_t i = 0;
  while (i < in.size()) {
    if (i + 8 <= in.size() && (Load8(in.data() + i) & kHighBits) == 0) {
      std::memcpy(o, in.data() + i, 8);
      o += 8, i += 8;
      continue;
    }
    const auto c = static_cast<unsigned char>(in[i++]);
    std::memcpy(o, &kUtf8.packed[c], 4);
    o += kUtf8.length[c];
  }
  out.resize(size);
  return out;
}

// The vector path takes what it can; one character of another kind (or the last few bytes) is
// decoded here, and the vector path goes on after it.
Text FromUtf8(std::string_view utf8) {
  std::string out;
  ReserveForAppending(out, utf8.size());
  out.resize(utf8.size());
  char* o = out.data();
  for (std::size_t i = 0; i < utf8.size();) {
    const Progress common = DecodeCommonUtf8(utf8.data() + i, utf8.size() - i, o);
    i += common.read, o += common.written;
    if (i == utf8.size()) break;
    if (i + 8 <= utf8.size() && (Load8(utf8.data() + i) & kHighBits) == 0) {
      std::memcpy(o, utf8.data() + i, 8);
      o += 8, i += 8;
      continue;
    }
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      *o++ = static_cast<char>(lead);
      ++i;
      continue;
    }
    // Cyrillic letters take two units: decoded here, the rest by the full decoder.
    if (lead >= 0xC2 && lead <= 0xDF && i + 1 < utf8.size()) {
      const auto next = static_cast<unsigned char>(utf8[i + 1]);
      const int b = kLow[((lead & 0x1Fu) << 6) | (next & 0x3Fu)];
      if ((next & 0xC0) == 0x80 && b >= 0) {
        *o++ = static_cast<char>(b);
        i += 2;
        continue;
      }
    }
    const char32_t cp = NextCodePoint(utf8, i);
    const int b = ByteOf(cp);
    if (b < 0) Unmappable(cp);
    *o++ = static_cast<char>(b);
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
