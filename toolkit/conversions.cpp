// Case inversion and mask matching: Caps maps every byte through a 256-entry table built once;
// PoleChudes compares byte by byte, folding case on the fly instead of copying both texts.
#include <array>
#include <cstdint>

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

// The test of one mask byte m against one word byte w is (key[m] ^ fold[w]) & (key[m] >> 8),
// nonzero when they do not fit: key[m] holds the folded m in its low byte and, above it, 0xFF
// unless the folded m is the wildcard. Four such tests are or-ed and checked together.
Truth vText::PoleChudes(const Text& mask, const Text& word, char wildcard, Truth caseSensitive) {
  if (Length(word) != Length(mask)) return 0;
  const unsigned char* fold = caseSensitive ? kSameByte.data() : case_table::kUpper.data();
  std::array<std::uint16_t, 256> key{};
  for (int b = 0; b < 256; ++b) {
    const bool wild = fold[b] == static_cast<unsigned char>(wildcard);
    key[b] = static_cast<std::uint16_t>(fold[b] | (wild ? 0 : 0xFF00));
  }
  const auto* m = reinterpret_cast<const unsigned char*>(mask.view().data());
  const auto* w = reinterpret_cast<const unsigned char*>(word.view().data());
  auto misfit = [&](std::size_t p) { return (key[m[p]] ^ fold[w[p]]) & (key[m[p]] >> 8); };
  const std::size_t n = mask.view().size();
  std::size_t p = 0;
  for (; p + 4 <= n; p += 4) {
    if (misfit(p) | misfit(p + 1) | misfit(p + 2) | misfit(p + 3)) return 0;
  }
  for (; p < n; ++p) {
    if (misfit(p)) return 0;
  }
  return 1;
}
