// The rows of a 256-entry table that a vector lookup has to visit: the table is cut into sixteen
// rows of sixteen bytes (one per high nibble), and only the rows that differ from a base (the
// byte itself for a mapping, zero for a scan) are looked up; every other byte keeps the base.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

struct ByteRows {
  // The sixteen entries of each visited row, and its row number repeated sixteen times, both laid
  // out for a 16-byte broadcast into every block of a vector.
  alignas(16) std::uint8_t entries[16][16];
  alignas(16) std::uint8_t number[16][16];
  std::size_t count = 0;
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
