// NotLang: text typed in the wrong keyboard layout, repaired key by key. The mapping depends on
// the byte alone, so the layout steps (case mark, lookup, partner, case restored) are run once
// for each of the 256 byte values into a table, and the text is mapped through it.
#include <array>
#include <string_view>

#include "toolkit/byte_map.h"
#include "toolkit/case_table.h"
#include "toolkit/vtext.h"

namespace lexomat {

namespace {

// Entries 0–32 are the keys of the Latin layout row by row, 33–65 the Russian letters on the
// same keys in the same order; entry m and entry m + 33 are partners.
constexpr std::string_view kLayout =
    "qwertyuiop[]asdfghjkl;'zxcvbnm,.`"
    "\xE9\xF6\xF3\xEA\xE5\xED\xE3\xF8\xF9\xE7\xF5\xFA"  // й ц у к е н г ш щ з х ъ
    "\xF4\xFB\xE2\xE0\xEF\xF0\xEE\xEB\xE4\xE6\xFD"      // ф ы в а п р о л д ж э
    "\xFF\xF7\xF1\xEC\xE8\xF2\xFC\xE1\xFE"              // я ч с м и т ь б ю
    "\xB8";                                             // ё (the key left of 1)
constexpr std::size_t kHalf = 33;
static_assert(kLayout.size() == 2 * kHalf);

// Everything upper-casing leaves alone is marked capital, punctuation keys included, so ","
// gives "Б". A capital is looked up in lower case and its partner is upper-cased.
char Swapped(char c) {
  const bool capital = case_table::ToUpper(c) == c;
  if (capital) c = case_table::ToLower(c);
  const std::size_t m = kLayout.find(c);
  if (m == std::string_view::npos) return c;
  const char partner = m < kHalf ? kLayout[m + kHalf] : kLayout[m - kHalf];
  return capital ? case_table::ToUpper(partner) : partner;
}

ByteTable BuildLayoutTable() {
  ByteTable table{};
  for (int b = 0; b < 256; ++b)
    table[b] = static_cast<unsigned char>(Swapped(static_cast<char>(b)));
  return table;
}

}  // namespace

Text vText::NotLang(const Text& text) {
  static const ByteMap kSwapped(BuildLayoutTable());
  return Text(MappedCopy(kSwapped, text.view()));
}

}  // namespace lexomat
