// The bytes at even and at odd positions are tallied apart, into the caller's counts and a second
// table, so that a run of one byte does not wait on its own increments; only the second table is
// zeroed and added in, which keeps a short text's tally short. A balance walks its two texts in
// one loop, as long as both last: twice the independent increments in flight.
#include "toolkit/byte_tally.h"

#include <algorithm>
#include <cstddef>

namespace lexomat {

namespace {

const unsigned char* Bytes(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

// Adds step to the counts of the bytes of in from i to n, the odd positions into odd.
void Tally(const unsigned char* in, std::size_t i, std::size_t n, std::uint32_t step,
           ByteCounts& even, ByteCounts& odd) {
  for (; i + 2 <= n; i += 2) {
    even[in[i]] += step;
    odd[in[i + 1]] += step;
  }
  if (i < n) even[in[i]] += step;
}

}  // namespace

void AddByteCounts(std::string_view bytes, ByteCounts& counts) {
  ByteCounts odd{};
  Tally(Bytes(bytes), 0, bytes.size(), 1, counts, odd);
  for (std::size_t b = 0; b < 256; ++b) counts[b] += odd[b];
}

void AddByteBalance(std::string_view plus, std::string_view minus, ByteCounts& counts) {
  ByteCounts odd{};
  const unsigned char* p = Bytes(plus);
  const unsigned char* m = Bytes(minus);
  const std::size_t both = std::min(plus.size(), minus.size()) & ~std::size_t{1};
  for (std::size_t i = 0; i < both; i += 2) {
    ++counts[p[i]];
    ++odd[p[i + 1]];
    --counts[m[i]];
    --odd[m[i + 1]];
  }
  Tally(p, both, plus.size(), 1, counts, odd);
  Tally(m, both, minus.size(), ~std::uint32_t{0}, counts, odd);
  for (std::size_t b = 0; b < 256; ++b) counts[b] += odd[b];
}

}  // namespace lexomat
