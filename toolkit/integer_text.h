// SPDX-License-Identifier: MIT
// Conversions between Texts and signed 32-bit integers.
#pragma once

#if __cplusplus < 202002L
#error "Lexomat's headers need C++20: compile with -std=c++20 or later"
#endif

#include <cstdint>

#include "text.h"

namespace lexomat {

// The integer t spells: leading blanks, then [+-]decimal, or $/x/X/0x/0X and hexadecimal taken
// as a 32-bit pattern ("$FFFFFFFF" is -1). Anything else raises EConvertError
// "'t' is not a valid integer value". StrToInt("  -42") is -42; StrToInt("42 ") raises.
std::int32_t StrToInt(const Text& t);

// Signed decimal digits, a minus for negative values, no leading zeros.
Text IntToStr(std::int32_t n);

}  // namespace lexomat
