// The letter pairs of Windows-1251 as two 256-entry tables, and per-byte mappings over them.
#pragma once

#include <array>
#include <cstdint>

#include "toolkit/byte_map.h"

namespace lexomat {

namespace case_table {

// Lower[b] is the small partner of capital b, else b; Upper[b] the reverse; Inverted[b] the
// partner of any letter b of either case, else b.
extern const std::array<unsigned char, 256> kLower;
extern const std::array<unsigned char, 256> kUpper;
extern const std::array<unsigned char, 256> kInverted;

// The two tables prepared for the vector lookup, built on first use.
const ByteMap& LowerMap();
const ByteMap& UpperMap();

inline char ToLower(char c) {
  return static_cast<char>(kLower[static_cast<unsigned char>(c)]);
}
inline char ToUpper(char c) {
  return static_cast<char>(kUpper[static_cast<unsigned char>(c)]);
}

}  // namespace case_table

}  // namespace lexomat
