// Case inversion and mask matching: Caps maps every byte through a 256-entry table built once;
// PoleChudes compares byte by byte, folding case on the fly instead of copying both texts.
#include <array>

#include "toolkit/byte_map.h"
#include "toolkit/case_table.h"
#include "toolkit/vtext.h"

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
  static const ByteTable kInverted = BuildInvertedCase();
  return Text(MappedCopy(kInverted, text.view()));
}

// The wildcard is compared with the folded mask byte, so a small letter as wildcard never acts as
// one when case is ignored.
Truth vText::PoleChudes(const Text& mask, const Text& word, char wildcard, Truth caseSensitive) {
  if (Length(word) != Length(mask)) return 0;
  const std::string_view m = mask.view();
  const std::string_view w = word.view();
  for (std::size_t p = 0; p < m.size(); ++p) {
    const char maskByte = caseSensitive ? m[p] : case_table::ToUpper(m[p]);
    const char wordByte = caseSensitive ? w[p] : case_table::ToUpper(w[p]);
    if (maskByte != wildcard && wordByte != maskByte) return 0;
  }
  return 1;
}
