// Caps: case inversion, mapping every byte through the inverted case table, prepared once: a
// capital becomes small, a small letter a capital, everything else stays.

#include "toolkit/byte_map.h"
#include "toolkit/case_table.h"
#include "toolkit/vtext.h"

namespace lexomat {

Text vText::Caps(const Text& text) {
  static const ByteMap kInvertedMap(case_table::kInverted);
  return Text(MappedCopy(kInvertedMap, text.view()));
}

}  // namespace lexomat
