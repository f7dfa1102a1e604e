// The codec's table at compile time: the code point of every Windows-1251 byte and its UTF-8
// form, from which the scalar codec and the vector paths build their own tables.
#pragma once

#include <array>
#include <cstdint>

namespace lexomat::cp1251::forms {

// Code points of the bytes 0x80–0xBF; 0xC0–0xFF are U+0410–U+044F in order. 0x98 is undefined
// in the standard table and stands for U+0098 so that every byte has a Unicode form.
inline constexpr char16_t kUpperHalf[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 0x88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 0x98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // 0xA0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // 0xA8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // 0xB0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // 0xB8
};

constexpr char16_t CodePointOf(int b) {
  return b < 0x80 ? char16_t(b) : b < 0xC0 ? kUpperHalf[b - 0x80] : char16_t(0x0410 + b - 0xC0);
}

// The UTF-8 units of one byte's character, the units beyond its length zero.
struct Form {
  std::uint8_t unit[3] = {};
  std::uint8_t length = 0;
};

constexpr Form FormOf(int b) {
  const char32_t cp = CodePointOf(b);
  Form f;
  if (cp < 0x80) {
    f.unit[0] = static_cast<std::uint8_t>(cp);
    f.length = 1;
  } else if (cp < 0x800) {
    f.unit[0] = static_cast<std::uint8_t>(0xC0 | (cp >> 6));
    f.unit[1] = static_cast<std::uint8_t>(0x80 | (cp & 0x3F));
    f.length = 2;
  } else {
    f.unit[0] = static_cast<std::uint8_t>(0xE0 | (cp >> 12));
    f.unit[1] = static_cast<std::uint8_t>(0x80 | ((cp >> 6) & 0x3F));
    f.unit[2] = static_cast<std::uint8_t>(0x80 | (cp & 0x3F));
    f.length = 3;
  }
  return f;
}

}  // namespace lexomat::cp1251::forms
