// The bytes at even and at odd positions are tallied apart, into the caller's counts and a second
// table, so that a run of one byte does not wait on its own increments; only the second table is
// zeroed and added in, which keeps a short text's tally short.
#include "toolkit/byte_tally.h"

#include <cstddef>

namespace lexomat {

void AddByteCounts(std::string_view bytes, ByteCounts& counts) {
  ByteCounts odd{};
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  for (; i + 2 <= n; i += 2) {
    ++counts[in[i]];
    ++odd[in[i + 1]];
  }
  if (i < n) ++counts[in[i]];
  for (std::size_t b = 0; b < 256; ++b) counts[b] += odd[b];
}

}  // namespace lexomat
