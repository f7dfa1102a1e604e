// PoleChudes: a word against a mask with a wildcard, case folded on the fly to upper case on
// both sides (no copy of either text is made).
#include "toolkit/byte_map.h"
#include "toolkit/case_table.h"
#include "toolkit/vtext.h"

namespace lexomat {

// The wildcard is compared with the folded mask byte, so a small letter as wildcard never acts
// as one when case is ignored.
TruthResult vText::PoleChudes(const Text& mask, const Text& word, char wildcard, Truth caseSensitive) {
  if (Length(word) != Length(mask)) return 0;
  static const ByteMap kSame(kSameByte);
  const ByteMap& fold = caseSensitive ? kSame : case_table::UpperMap();
  return FitsMapped(fold, mask.view().data(), word.view().data(), mask.view().size(),
                    static_cast<unsigned char>(wildcard))
             ? 1
             : 0;
}

}  // namespace lexomat
