// Byte-for-byte mapping through a 256-entry table: the inner loop of the case mappings and of the
// conversions that replace every byte by a function of that byte alone.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

using ByteTable = std::array<unsigned char, 256>;

// The table that maps every byte to itself: the case-sensitive choice beside a case table.
inline constexpr ByteTable kSameByte = [] {
  ByteTable same{};
  for (int b = 0; b < 256; ++b) same[b] = static_cast<unsigned char>(b);
  return same;
}();

// dst[i] = table[src[i]] for every i below n; dst may be src itself, for mapping in place.
void MapBytes(const ByteTable& table, const char* src, char* dst, std::size_t n);

// Whether some byte b of text has table[b] nonzero.
bool AnyByteIn(const ByteTable& table, std::string_view text);

// A new string of the bytes of text mapped through table.
std::string MappedCopy(const ByteTable& table, std::string_view text);
