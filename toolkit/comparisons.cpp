// Sravnit: two texts compared byte by byte, case folded on the fly through the case table on
// both sides (no copy of either text is made).
#include "toolkit/byte_map.h"
#include "toolkit/case_table.h"
#include "toolkit/vtext.h"

namespace lexomat {

TruthResult vText::Sravnit(const Text& a, const Text& b, Truth ignoreCase) {
  if (!ignoreCase) return a == b;
  if (a.Length() != b.Length()) return 0;
  return EqualMapped(case_table::LowerMap(), a.view().data(), b.view().data(), a.view().size()) ? 1
                                                                                                : 0;
}

}  // namespace lexomat
