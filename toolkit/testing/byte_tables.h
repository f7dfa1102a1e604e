// Test-only: byte tables of a chosen shape for the byte-map kernels.
#pragma once

#include "toolkit/byte_map.h"

namespace lexomat {

// Rectangles of changes, none the same, up to eight (as many as the class bits hold): the high
// class bits are taken, bit 7 among them, which the low lookup sees as no change; bit 3 only by
// the eighth.
inline ByteTable Rectangles(int count) {
  ByteTable table = kSameByte;
  for (int k = 0; k < count; ++k) {
    for (int column = 2 * k; column < 2 * k + 2; ++column) {
      const int x = 16 * k + column;
      table[x] = static_cast<unsigned char>(x + 3 * k + 1);
    }
  }
  return table;
}

}  // namespace lexomat
