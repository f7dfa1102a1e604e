#include "toolkit/case_flips.h"

namespace lexomat {

namespace {

bool IsRareRange(int b) {
  return b >= 0x80 && b < 0xC0 && b != 0xA8 && b != 0xB8;
}

}  // namespace

// The letter's case bit is 0x20 in both alphabets and 0x10 for Ё/ё; set, the letter is small.
std::uint8_t CaseFlipped(const CaseFlips& flips, std::uint8_t x) {
  const bool letter = static_cast<unsigned>((x | 0x20) - 0x61) < 26 || x >= 0xC0;
  const bool yo = (x | 0x10) == 0xB8;
  const unsigned bit = letter ? 0x20 : yo ? 0x10 : 0;
  const bool flip = (x & bit) != 0 ? flips.smalls : flips.capitals;
  return static_cast<std::uint8_t>(flip ? x ^ bit : x);
}

// Each of the four choices of flips is tried against all 256 bytes; a byte they miss is allowed
// only among the rare letters.
std::optional<CaseFlips> CaseFlipsOf(const std::array<unsigned char, 256>& table) {
  for (int choice = 0; choice < 4; ++choice) {
    CaseFlips flips{(choice & 1) != 0, (choice & 2) != 0, 0};
    bool fits = true;
    for (int b = 0; b < 256 && fits; ++b) {
      if (CaseFlipped(flips, static_cast<std::uint8_t>(b)) == table[b]) continue;
      if (IsRareRange(b)) {
        flips.rare |= std::uint64_t{1} << (b - 0x80);
      } else {
        fits = false;
      }
    }
    if (fits) return flips;
  }
  return std::nullopt;
}

}  // namespace lexomat
