#include "toolkit/cp1251.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

#include "toolkit/errors.h"

namespace cp1251 {
namespace {

// Code points of the bytes 0x80–0xBF; 0xC0–0xFF are U+0410–U+044F in order. 0x98 is undefined
// in the standard table and stands for U+0098 so that every byte has a Unicode form.
constexpr char32_t kUpperHalf[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 0x88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 0x98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // 0xA0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // 0xA8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // 0xB0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // 0xB8
};

constexpr char32_t CodePoint(unsigned char b) {
  if (b < 0x80) return b;
  if (b < 0xC0) return kUpperHalf[b - 0x80];
  return 0x0410 + (b - 0xC0);
}

using Entry = std::pair<char32_t, unsigned char>;

// Every code point of the upper half with its byte, sorted by code point for binary search.
constexpr std::array<Entry, 128> BuildReverse() {
  std::array<Entry, 128> entries{};
  for (int b = 0x80; b < 0x100; ++b) {
    entries[b - 0x80] = {CodePoint(static_cast<unsigned char>(b)), static_cast<unsigned char>(b)};
  }
  std::sort(entries.begin(), entries.end());
  return entries;
}

constexpr std::array<Entry, 128> kReverse = BuildReverse();

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

[[noreturn]] void Malformed(std::size_t at) {
  throw EConvertError(Text("Invalid UTF-8 at byte ") + Text(std::to_string(at + 1)));
}

// Decodes the sequence that starts at s[i], advancing i past it; rejects overlong forms,
// surrogates and values beyond U+10FFFF.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
  const std::size_t start = i;
  const auto lead = static_cast<unsigned char>(s[i++]);
  if (lead < 0x80) return lead;
  int extra = 0;
  char32_t cp = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1, cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2, cp = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3, cp = lead & 0x07;
  } else {
    Malformed(start);
  }
  for (int k = 0; k < extra; ++k) {
    if (i >= s.size()) Malformed(start);
    const auto c = static_cast<unsigned char>(s[i++]);
    if ((c & 0xC0) != 0x80) Malformed(start);
    cp = (cp << 6) | (c & 0x3F);
  }
  const bool overlong = (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000);
  if (overlong || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) Malformed(start);
  return cp;
}

unsigned char ByteOf(char32_t cp) {
  if (cp < 0x80) return static_cast<unsigned char>(cp);
  const auto it = std::lower_bound(kReverse.begin(), kReverse.end(), Entry{cp, 0});
  if (it == kReverse.end() || it->first != cp) Unmappable(cp);
  return it->second;
}

}  // namespace

[[noreturn]] void Unmappable(char32_t cp) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(cp));
  throw EConvertError(Text("Character U+") + Text(hex) + " has no Windows-1251 form");
}

std::string ToUtf8(const Text& t) {
  std::string out;
  out.reserve(t.str().size() * 2);
  for (char c : t.str()) AppendUtf8(out, CodePoint(static_cast<unsigned char>(c)));
  return out;
}

Text FromUtf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();)
    out += static_cast<char>(ByteOf(NextCodePoint(utf8, i)));
  return Text(std::move(out));
}

std::filesystem::path ToPath(const Text& name) {
  return std::filesystem::path(ToUtf8(name));
}

}  // namespace cp1251
