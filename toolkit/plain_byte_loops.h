// The byte-at-a-time forms of the vector loops of byte_map.cpp and byte_set.cpp: what the
// baseline target (a processor without a vector unit that Highway uses) runs, and the reference
// that the vector forms are tested against.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lexomat {

namespace plain {

inline void MapBytes(const unsigned char* table, const std::uint8_t* in, std::uint8_t* out,
                     std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) out[i] = table[in[i]];
}

inline bool AnyHighByte(const std::uint8_t* in, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (in[i] >= 0x80) return true;
  }
  return false;
}

inline bool EqualMapped(const unsigned char* table, const std::uint8_t* a, const std::uint8_t* b,
                        std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (table[a[i]] != table[b[i]]) return false;
  }
  return true;
}

inline bool FitsMapped(const unsigned char* table, const std::uint8_t* mask,
                       const std::uint8_t* word, std::size_t n, std::uint8_t wildcard) {
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char m = table[mask[i]];
    if (m != wildcard && table[word[i]] != m) return false;
  }
  return true;
}

// bits as in ByteSet: bits[b >> 7][b & 15] holds bit ((b >> 4) & 7) for every member b.
inline std::size_t FirstMember(const std::uint8_t (&bits)[2][16], const std::uint8_t* in,
                               std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t b = in[i];
    if (bits[b >> 7][b & 15] & (1u << ((b >> 4) & 7))) return i;
  }
  return n;
}

}  // namespace plain

}  // namespace lexomat
