#include "toolkit/case_table.h"

#include <utility>

namespace lexomat {

namespace case_table {
namespace {

// The Windows-1251 letter pairs {capital, small} outside the two contiguous alphabets.
constexpr std::pair<unsigned char, unsigned char> kSinglePairs[] = {
    {0xA8, 0xB8},  // Ё ё
    {0x80, 0x90},  // Ђ ђ
    {0x81, 0x83},  // Ѓ ѓ
    {0x8A, 0x9A},  // Љ љ
    {0x8C, 0x9C},  // Њ њ
    {0x8D, 0x9D},  // Ќ ќ
    {0x8E, 0x9E},  // Ћ ћ
    {0x8F, 0x9F},  // Џ џ
    {0xA1, 0xA2},  // Ў ў
    {0xA3, 0xBC},  // Ј ј
    {0xA5, 0xB4},  // Ґ ґ
    {0xAA, 0xBA},  // Є є
    {0xAF, 0xBF},  // Ї ї
    {0xB2, 0xB3},  // І і
    {0xBD, 0xBE},  // Ѕ ѕ
};

constexpr std::array<unsigned char, 256> Build(bool toLower, bool toUpper) {
  std::array<unsigned char, 256> table{};
  for (int b = 0; b < 256; ++b) table[b] = static_cast<unsigned char>(b);
  auto pair = [&](int capital, int small) {
    if (toLower) table[capital] = static_cast<unsigned char>(small);
    if (toUpper) table[small] = static_cast<unsigned char>(capital);
  };
  for (int i = 0; i < 26; ++i) pair(0x41 + i, 0x61 + i);  // A–Z a–z
  for (int i = 0; i < 32; ++i) pair(0xC0 + i, 0xE0 + i);  // А–Я а–я
  for (auto [capital, small] : kSinglePairs) pair(capital, small);
  return table;
}

}  // namespace

const std::array<unsigned char, 256> kLower = Build(true, false);
const std::array<unsigned char, 256> kUpper = Build(false, true);
const std::array<unsigned char, 256> kInverted = Build(true, true);

const ByteMap& LowerMap() {
  static const ByteMap map(kLower);
  return map;
}

const ByteMap& UpperMap() {
  static const ByteMap map(kUpper);
  return map;
}

}  // namespace case_table

}  // namespace lexomat
