// Straightforward forms of the Text primitives and the splitting operations, written byte by
// byte from their definitions and independent of the library, for the fuzz targets to compare
// the library's primitives with. The operations built on these primitives have one reference
// form, toolkit/testing/reference_steps.h, shared with the toolkit's tests. Positions are
// 1-based as in the library; arithmetic that could overflow is done in 64 bits.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include "fuzz_check.h"
#include "toolkit/text.h"

namespace straight {

using Bytes = std::string;

inline std::int64_t Len(const Bytes& t) {
  return static_cast<std::int64_t>(t.size());
}

// t[p] or the range error.
inline fuzz::Outcome<char> At(const Bytes& t, std::int64_t p) {
  if (p < 1 || p > Len(t)) return fuzz::Raised<char>("ERangeError: Range check error");
  return {t[static_cast<std::size_t>(p - 1)], ""};
}

inline Bytes Copy(const Bytes& t, std::int64_t index, std::int64_t count) {
  if (index > Len(t) || count < 1) return "";
  if (index < 1) index = 1;
  Bytes out;
  for (std::int64_t p = index; p <= Len(t) && p < index + count; ++p) out += t[p - 1];
  return out;
}

inline std::int64_t Pos(const Bytes& t, const Bytes& needle) {
  if (needle.empty() || t.empty()) return 0;
  for (std::int64_t p = 1; p + Len(needle) - 1 <= Len(t); ++p) {
    bool equal = true;
    for (std::int64_t k = 0; k < Len(needle) && equal; ++k) equal = t[p - 1 + k] == needle[k];
    if (equal) return p;
  }
  return 0;
}

inline Bytes Delete(const Bytes& t, std::int64_t index, std::int64_t count) {
  if (t.empty() || index < 1 || index > Len(t) || count < 1) return t;
  Bytes out;
  for (std::int64_t p = 1; p <= Len(t); ++p) {
    if (p < index || p >= index + count) out += t[p - 1];
  }
  return out;
}

inline Bytes SetLength(const Bytes& t, std::int64_t n) {
  if (n <= 0) return "";
  return n < Len(t) ? t.substr(0, static_cast<std::size_t>(n)) : t;
}

// The letter pairs of Windows-1251 (capital, small), as the case table lists them.
inline constexpr std::pair<unsigned char, unsigned char> kCasePairs[] = {
    {0xA8, 0xB8}, {0x80, 0x90}, {0x81, 0x83}, {0x8A, 0x9A}, {0x8C, 0x9C},
    {0x8D, 0x9D}, {0x8E, 0x9E}, {0x8F, 0x9F}, {0xA1, 0xA2}, {0xA3, 0xBC},
    {0xA5, 0xB4}, {0xAA, 0xBA}, {0xAF, 0xBF}, {0xB2, 0xB3}, {0xBD, 0xBE}};

inline unsigned char SmallOf(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c + 0x20;
  if (c >= 0xC0 && c <= 0xDF) return c + 0x20;
  for (auto [capital, small] : kCasePairs) {
    if (c == capital) return small;
  }
  return c;
}

inline unsigned char CapitalOf(unsigned char c) {
  if (c >= 'a' && c <= 'z') return c - 0x20;
  if (c >= 0xE0) return c - 0x20;
  for (auto [capital, small] : kCasePairs) {
    if (c == small) return capital;
  }
  return c;
}

inline char Lower(char c) {
  return static_cast<char>(SmallOf(static_cast<unsigned char>(c)));
}
inline char Upper(char c) {
  return static_cast<char>(CapitalOf(static_cast<unsigned char>(c)));
}

inline Bytes LowerCase(Bytes t) {
  for (char& c : t) c = Lower(c);
  return t;
}
inline Bytes UpperCase(Bytes t) {
  for (char& c : t) c = Upper(c);
  return t;
}

// DoPosle as its steps read, with the razdLen it leaves.
struct DoPosleResult {
  Bytes part;
  std::int32_t razdLen;
};
inline DoPosleResult DoPosle(const Bytes& text, bool before, const Bytes& razd) {
  const std::int64_t p = Pos(text, razd);
  const std::int64_t razdLen = Len(razd);
  if (before) return {Copy(text, 1, p - 1), static_cast<std::int32_t>(razdLen)};
  return {Copy(text, p + razdLen, Len(text) - p - razdLen + 1), static_cast<std::int32_t>(razdLen)};
}

// CutDo as its steps read: the head, the text left, and the fields it sets.
struct CutDoResult {
  Bytes head;
  Bytes rest;
  std::int32_t pos;
  std::int32_t razdLen;
};
inline CutDoResult CutDo(const Bytes& text, const Bytes& razd) {
  const std::int64_t p = Pos(text, razd);
  const auto razdLen = static_cast<std::int32_t>(Len(razd));
  if (p == 0) return {"", text, 0, razdLen};
  return {Copy(text, 1, p - 1), Copy(text, p + razdLen, Len(text) - p - razdLen + 1),
          static_cast<std::int32_t>(p), razdLen};
}

}  // namespace straight
