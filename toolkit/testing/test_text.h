// Test helpers: Texts written as UTF-8 literals, and Texts printed in UTF-8 by GoogleTest.
#pragma once

#include <ostream>
#include <string_view>

#include "toolkit/cp1251.h"
#include "toolkit/text.h"

namespace lexomat {

// The Windows-1251 Text of a UTF-8 literal: T("кот").
inline Text T(std::string_view utf8) {
  return cp1251::FromUtf8(utf8);
}

inline void PrintTo(const Text& t, std::ostream* os) {
  *os << '"' << cp1251::ToUtf8(t) << '"';
}

}  // namespace lexomat
