// SPDX-License-Identifier: MIT
// The one codec between Unicode (UTF-8) and Windows-1251 Texts, used by the window and the CLI at
// their edges and for file names handed to the operating system. The standard table; byte 0x98,
// which the table leaves undefined, maps to U+0098 both ways, so every byte string has exactly one
// Unicode form.
#pragma once

#if __cplusplus < 202002L
#error "Lexomat's headers need C++20: compile with -std=c++20 or later"
#endif

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "text.h"

namespace lexomat {

namespace cp1251 {

// The code point of every byte.
extern const std::array<char16_t, 256> kCodePoints;

// The bytes of the code points below U+0800 and of U+2000–U+21FF, where every mapped code point
// lies; -1 marks what Windows-1251 lacks.
extern const std::array<std::int16_t, 0x800> kLowBytes;
extern const std::array<std::int16_t, 0x200> kHighBytes;

// The byte that stands for code point cp, or -1 when Windows-1251 lacks it.
inline int ByteOf(char32_t cp) {
  if (cp < 0x800) return kLowBytes[cp];
  if (cp - 0x2000 < 0x200) return kHighBytes[cp - 0x2000];
  return -1;
}

// The UTF-8 form of the Windows-1251 bytes of t; never fails.
std::string ToUtf8(const Text& t);

// The Windows-1251 form of UTF-8 text. A character outside the mapping raises EConvertError
// "Character U+263A has no Windows-1251 form" (four to six hex digits); malformed UTF-8 raises
// EConvertError "Invalid UTF-8 at byte N". Nothing is ever dropped or replaced.
Text FromUtf8(std::string_view utf8);

// Raises the EConvertError that FromUtf8 raises for the character cp, which Windows-1251 lacks.
[[noreturn]] void Unmappable(char32_t cp);

// Whether name can name a file: it holds no zero byte.
bool IsFileName(const Text& name);

// The file-system path that a Windows-1251 file name stands for (its UTF-8 form). A name holding
// a zero byte raises EConvertError "File name holds a zero byte, which would cut it short", so
// that no caller can cut it short.
std::filesystem::path ToPath(const Text& name);

}  // namespace cp1251

}  // namespace lexomat
