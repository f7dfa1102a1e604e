#include "toolkit/byte_map.h"

// Eight lookups are made before their eight stores, so that no load waits on a store that might
// alias it (in place, dst is src); the loop then runs at the rate of the loads.
void MapBytes(const ByteTable& table, const char* src, char* dst, std::size_t n) {
  const unsigned char* in = reinterpret_cast<const unsigned char*>(src);
  unsigned char* out = reinterpret_cast<unsigned char*>(dst);
  const unsigned char* map = table.data();
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const unsigned char b0 = map[in[i]], b1 = map[in[i + 1]], b2 = map[in[i + 2]],
                        b3 = map[in[i + 3]], b4 = map[in[i + 4]], b5 = map[in[i + 5]],
                        b6 = map[in[i + 6]], b7 = map[in[i + 7]];
    out[i] = b0;
    out[i + 1] = b1;
    out[i + 2] = b2;
    out[i + 3] = b3;
    out[i + 4] = b4;
    out[i + 5] = b5;
    out[i + 6] = b6;
    out[i + 7] = b7;
  }
  for (; i < n; ++i) out[i] = map[in[i]];
}

// Four lookups are or-ed and tested together, so that the loop runs at the rate of the loads
// rather than of a branch per byte. (An or over a longer block is turned by the compiler into
// vector code that assembles the lookups one lane at a time, four times slower.)
bool AnyByteIn(const ByteTable& table, std::string_view text) {
  const unsigned char* in = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char* map = table.data();
  const std::size_t n = text.size();
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    if (map[in[i]] | map[in[i + 1]] | map[in[i + 2]] | map[in[i + 3]]) return true;
  }
  for (; i < n; ++i) {
    if (map[in[i]]) return true;
  }
  return false;
}

// Zero-filling the result and mapping into it costs less than copying the text and mapping the
// copy in place, which reads the bytes twice.
std::string MappedCopy(const ByteTable& table, std::string_view text) {
  std::string result(text.size(), '\0');
  MapBytes(table, text.data(), result.data(), text.size());
  return result;
}
