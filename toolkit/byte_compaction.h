// Packing the chosen bytes of a vector to its front with one byte shuffle: for each 8-bit mask,
// the positions of its set bits in order, so that a shuffle by them gathers those bytes of an
// 8-byte half; and how many they are.
#pragma once

#include <array>
#include <cstdint>

namespace lexomat {

struct CompactionTable {
  std::uint8_t at[256][8];
  std::uint8_t count[256];
};

constexpr CompactionTable BuildCompactionTable() {
  CompactionTable t{};
  for (int mask = 0; mask < 256; ++mask) {
    int n = 0;
    for (int bit = 0; bit < 8; ++bit) {
      if (mask & (1 << bit)) t.at[mask][n++] = static_cast<std::uint8_t>(bit);
    }
    t.count[mask] = static_cast<std::uint8_t>(n);
  }
  return t;
}

alignas(64) inline constexpr CompactionTable kCompaction = BuildCompactionTable();

}  // namespace lexomat
