// Sravnit and PoleChudes: two texts compared position by position, case folded on the fly
// through the case table on both sides (no copy of either text is made).
#include "toolkit/byte_map.h"
#include "toolkit/case_table.h"
#include "toolkit/vtext.h"

Truth vText::Sravnit(const Text& a, const Text& b, Truth ignoreCase) {
  if (!ignoreCase) return a == b;
  if (a.Length() != b.Length()) return 0;
  return EqualMapped(case_table::kLower, a.view().data(), b.view().data(), a.view().size()) ? 1 : 0;
}

// The wildcard is compared with the folded mask byte, so a small letter as wildcard never acts
// as one when case is ignored.
Truth vText::PoleChudes(const Text& mask, const Text& word, char wildcard, Truth caseSensitive) {
  if (Length(word) != Length(mask)) return 0;
  const ByteTable& fold = caseSensitive ? kSameByte : case_table::kUpper;
  return FitsMapped(fold, mask.view().data(), word.view().data(), mask.view().size(),
                    static_cast<unsigned char>(wildcard))
             ? 1
             : 0;
}
