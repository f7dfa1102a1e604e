// A case table as bit arithmetic: the Latin letters, the main Cyrillic alphabet and Ё/ё change
// case by flipping one bit, the capitals, the small letters or both, and every other byte stays,
// except a few rare letters of 80–BF, which are named apart. Where a table has that shape the
// baseline target maps sixteen bytes at once by range compares (see byte_map.cpp).
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace lexomat {

struct CaseFlips {
  bool capitals = false;  // the capitals become small
  bool smalls = false;    // the small letters become capitals
  // Bit b - 0x80 set for each byte b of 80–BF, other than Ё/ё, that the table does not keep.
  std::uint64_t rare = 0;
};

// What flips make of byte x, the rare letters left as they are: the reference for the vectors.
std::uint8_t CaseFlipped(const CaseFlips& flips, std::uint8_t x);

// The flips that map every byte as table does, the rare letters apart, if some do.
std::optional<CaseFlips> CaseFlipsOf(const std::array<unsigned char, 256>& table);

}  // namespace lexomat
