// Byte-for-byte mapping through a 256-entry table: the inner loop of the case mappings and of the
// conversions that replace every byte by a function of that byte alone, and the scans and
// comparisons made through such a table. Each runs on the widest vector unit that the processor
// offers (chosen at run time), with the same result as the plain byte loop.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "toolkit/byte_classes.h"
#include "toolkit/byte_rows.h"
#include "toolkit/case_flips.h"

namespace lexomat {

using ByteTable = std::array<unsigned char, 256>;

// The table that maps every byte to itself: the case-sensitive choice beside a case table.
inline constexpr ByteTable kSameByte = [] {
  ByteTable same{};
  for (int b = 0; b < 256; ++b) same[b] = static_cast<unsigned char>(b);
  return same;
}();

// A table prepared for the vector lookup once: what a table that many calls use is passed as, so
// that no call works out its rows again.
class ByteMap {
 public:
  explicit ByteMap(const ByteTable& table);
  const ByteTable& table() const { return table_; }
  const ByteRows& rows() const { return rows_; }
  // The classes that map the table on vectors in fewer operations than its rows, if any.
  const ByteClasses* classes() const { return classes_ ? &*classes_ : nullptr; }
  // Quick classes beside them, for the texts whose bytes they nearly all map, if any.
  const QuickClasses* quickClasses() const { return quick_ ? &*quick_ : nullptr; }
  // The case flips that map the table, if it has that shape: the baseline target's quick form.
  const CaseFlips* caseFlips() const { return flips_ ? &*flips_ : nullptr; }

 private:
  friend bool EqualMapped(const ByteMap&, const char*, const char*, std::size_t);
  friend bool FitsMapped(const ByteMap&, const char*, const char*, std::size_t, unsigned char);

  ByteTable table_;
  ByteRows rows_;
  std::optional<ByteClasses> classes_;
  std::optional<QuickClasses> quick_;
  std::optional<CaseFlips> flips_;
  // For a table that folds in pairs (a case table): the other byte that each byte maps alike
  // with, or the byte itself, prepared for the lookup. Two bytes then map alike exactly when one
  // is the other or its partner, which takes a lookup on one side only.
  bool paired_ = false;
  ByteTable partner_{};
  ByteRows partnerRows_;
  // Whether the pairs include every letter of the Latin and the main Cyrillic alphabet, and ё, with
  // its other case, as a case table's do: the comparisons then test those pairs by bit arithmetic
  // first.
  bool twins_ = false;
};

// The functions below take a ByteMap, or a table that they prepare for the one call.

// dst[i] = table[src[i]] for every i below n; dst may be src itself, for mapping in place.
void MapBytes(const ByteMap& map, const char* src, char* dst, std::size_t n);
void MapBytes(const ByteTable& table, const char* src, char* dst, std::size_t n);

// Whether some byte of text is 0x80 or above.
bool AnyHighByte(std::string_view text);

// A new string of the bytes of text mapped through table.
std::string MappedCopy(const ByteMap& map, std::string_view text);
std::string MappedCopy(const ByteTable& table, std::string_view text);

// Whether the n bytes of a and of b are equal once both are mapped through table.
bool EqualMapped(const ByteMap& map, const char* a, const char* b, std::size_t n);

// Whether the n bytes of word fit those of mask once both are mapped through table: at every
// position the mapped mask byte is wildcard or equals the mapped word byte.
bool FitsMapped(const ByteMap& map, const char* mask, const char* word, std::size_t n,
                unsigned char wildcard);

}  // namespace lexomat
