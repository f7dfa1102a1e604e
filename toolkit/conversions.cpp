// Caps: case inversion, mapping every byte through a 256-entry table built and prepared once.

#include "toolkit/byte_map.h"
#include "toolkit/case_table.h"
#include "toolkit/vtext.h"

namespace lexomat {

namespace {

// A byte that lower-casing leaves alone (small letter or no letter) is upper-cased, a capital is
// lower-cased.
ByteTable BuildInvertedCase() {
  ByteTable table{};
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    const char inverted =
        case_table::ToLower(c) == c ? case_table::ToUpper(c) : case_table::ToLower(c);
    table[b] = static_cast<unsigned char>(inverted);
  }
  return table;
}

}  // namespace

Text vText::Caps(const Text& text) {
  static const ByteMap kInverted(BuildInvertedCase());
  return Text(MappedCopy(kInverted, text.view()));
}

}  // namespace lexomat
