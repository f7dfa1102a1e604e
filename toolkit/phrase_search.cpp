// PosOtDo and CountOtDo: a phrase searched for in a range of start positions, and counted with
// its overlaps. Both use the vector-wide phrase search rather than comparing at every position;
// their bounds follow the 32-bit arithmetic the bench has always shown, quirks included.
#include <algorithm>
#include <cstdint>
#include <string_view>

#include "toolkit/errors.h"
#include "toolkit/phrase_finder.h"
#include "toolkit/vtext.h"

namespace lexomat {

namespace {

constexpr std::size_t kNone = std::string_view::npos;

}  // namespace

// The bound rules come first, exactly as the bench computes them; what remains is the first
// occurrence whose start lies in from … min(to, L − F + 1), which one substring search finds.
std::int32_t vText::PosOtDo(const Text& text, const Text& fraza, std::uint32_t from,
                            std::uint32_t to, Truth caseSensitive) {
  const std::int32_t L = Length(text);
  const std::int32_t F = Length(fraza);
  // A to beyond the length becomes L − 1, not L; for the empty text that is 2^32 − 1.
  if (static_cast<std::uint32_t>(L) < to) to = static_cast<std::uint32_t>(L - 1);
  if (static_cast<std::uint32_t>(L - F) <= from) return 0;
  if (from > to) return 0;
  // The last start at which the phrase still lies inside the text; a later candidate ends the
  // search before anything is compared. 64 bits, since from and to may exceed any length.
  const std::int64_t last = std::min<std::int64_t>(to, std::int64_t{L} - F + 1);
  if (std::int64_t{from} > last) return 0;
  // Comparing at position 0, or comparing an empty phrase, reads outside a text.
  if (from == 0 || F == 0) throw ERangeError();
  // Only the bytes a candidate can reach are searched; the first find is the first occurrence.
  const std::string_view window = text.view().substr(
      from - 1, static_cast<std::size_t>(last - from) + static_cast<std::size_t>(F));
  const Text phrase(SoughtPhrase(fraza.view(), FoldUnless(caseSensitive)));
  const std::size_t found = FindPhrase(window, phrase.view(), 0, FoldUnless(caseSensitive));
  if (found == kNone) return 0;
  return static_cast<std::int32_t>(from + found);
}

// Overlapping occurrences all count, so each next occurrence may start one byte behind the last;
// the phrases met in practice are short, which keeps this linear in the text.
std::int32_t vText::CountOtDo(const Text& text, const Text& fraza, std::uint32_t min,
                              std::uint32_t max, Truth caseSensitive) {
  // The first byte of the phrase is read at the first candidate, and there always is one.
  if (fraza.empty()) throw ERangeError();
  const Text phrase(SoughtPhrase(fraza.view(), FoldUnless(caseSensitive)));
  const auto count = static_cast<std::int32_t>(
      CountOccurrences(text.view(), phrase.view(), FoldUnless(caseSensitive)));
  const auto unsignedCount = static_cast<std::uint32_t>(count);
  return unsignedCount < min || unsignedCount > max ? -count : count;
}

}  // namespace lexomat
