// The rows of a 256-entry table that a vector lookup has to visit: the table is cut into sixteen
// rows of sixteen bytes (one per high nibble), and only the rows that differ from a base (the
// byte itself for a mapping) are looked up; every other byte keeps the base. The base may flip
// bit 5 (the case) of the Latin and of the Cyrillic letters, which costs three operations per
// alphabet instead of a lookup per row.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace lexomat {

struct ByteRows {
  // The sixteen entries of each visited row, and its row number repeated sixteen times, both laid
  // out for a 16-byte broadcast into every block of a vector.
  alignas(16) std::uint8_t entries[16][16];
  alignas(16) std::uint8_t number[16][16];
  std::size_t count = 0;
  // Whether the base flips any letters; if so, byte b has bit 5 flipped exactly when, for one of
  // the two alphabets k, (b | flipOr[k]) + flipBias[k] is below flipLimit[k] as signed 8-bit
  // numbers (an alphabet that is not flipped has the limit -128, which nothing is below).
  bool flips = false;
  std::uint8_t flipOr[2] = {0, 0};
  std::uint8_t flipBias[2] = {0, 0};
  std::uint8_t flipLimit[2] = {0x80, 0x80};
};

// The rows of table that differ from base.
inline ByteRows RowsOf(const std::array<unsigned char, 256>& table,
                       const std::array<unsigned char, 256>& base) {
  ByteRows rows;
  for (std::size_t r = 0; r < 16; ++r) {
    if (std::memcmp(table.data() + 16 * r, base.data() + 16 * r, 16) == 0) continue;
    std::memcpy(rows.entries[rows.count], table.data() + 16 * r, 16);
    std::memset(rows.number[rows.count], static_cast<int>(r), 16);
    ++rows.count;
  }
  return rows;
}

// The rows of a mapping table: the cases of the Latin (A–Z, a–z) and Cyrillic (А–Я, а–я)
// alphabets that it maps wholly to the other case are flipped, and the rows that still differ
// are looked up, provided none of them holds a flipped letter or its image (the lookup runs on
// the flipped bytes); else every differing row is looked up.
inline ByteRows MappingRowsOf(const std::array<unsigned char, 256>& table) {
  std::array<unsigned char, 256> identity{}, base{};
  for (int b = 0; b < 256; ++b) identity[b] = static_cast<unsigned char>(b);
  base = identity;
  struct Flip {
    std::uint8_t orMask, first, length;
  };
  Flip flips[2] = {};
  std::uint32_t flippedRows = 0;
  // capital: the first capital; length: the letters of one case.
  auto alphabet = [&](int k, int capital, int length, std::uint32_t rows) {
    bool flipped[2];
    for (int c = 0; c < 2; ++c) {
      const int first = capital + 0x20 * c;
      flipped[c] = true;
      for (int b = first; b < first + length && flipped[c]; ++b)
        flipped[c] = table[b] == (b ^ 0x20);
      if (!flipped[c]) continue;
      for (int b = first; b < first + length; ++b) base[b] = static_cast<unsigned char>(b ^ 0x20);
      flippedRows |= rows;
    }
    const auto n = static_cast<std::uint8_t>(length);
    if (flipped[0] && flipped[1]) {
      flips[k] = {0x20, static_cast<std::uint8_t>(capital + 0x20), n};  // both cases: b | 0x20
    } else if (flipped[0] || flipped[1]) {
      flips[k] = {0, static_cast<std::uint8_t>(flipped[0] ? capital : capital + 0x20), n};
    }
  };
  alphabet(0, 0x41, 26, 0x00F0);  // rows 4–7
  alphabet(1, 0xC0, 32, 0xF000);  // rows C–F
  ByteRows rows = RowsOf(table, base);
  if (flippedRows == 0) return rows;
  for (std::size_t r = 0; r < rows.count; ++r) {
    if (flippedRows & (1u << rows.number[r][0])) return RowsOf(table, identity);
  }
  rows.flips = true;
  for (int k = 0; k < 2; ++k) {
    if (flips[k].length == 0) continue;
    rows.flipOr[k] = flips[k].orMask;
    rows.flipBias[k] = static_cast<std::uint8_t>(0x80 - flips[k].first);
    rows.flipLimit[k] = static_cast<std::uint8_t>(0x80 + flips[k].length);
  }
  return rows;
}

}  // namespace lexomat
