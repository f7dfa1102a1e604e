// SPDX-License-Identifier: MIT
// The truth values of the operations. An argument is a byte, any nonzero value true. A result
// is a TruthResult: 1 or 0 in one byte, which converts to that byte, so that it compares, adds
// and tests as before, and which a stream prints as 0 or 1, as bool prints without boolalpha,
// rather than as the character of the byte.
#pragma once

#if __cplusplus < 202002L
#error "Lexomat's headers need C++20: compile with -std=c++20 or later"
#endif

#include <cstdint>
#include <ostream>

namespace lexomat {

using Truth = std::uint8_t;

class TruthResult {
 public:
  constexpr TruthResult(Truth value = 0) noexcept : value_(value) {}
  constexpr operator Truth() const noexcept { return value_; }

  friend std::ostream& operator<<(std::ostream& out, TruthResult t) {
    return out << static_cast<unsigned>(t.value_);
  }

 private:
  Truth value_;
};

}  // namespace lexomat
