// What a borrowing Text does away from its header: copy the bytes it borrows, cut its front
// without a copy, and refuse the string it lacks. Part of the codec's objects, as every user of
// Text may change one.
#include <algorithm>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "toolkit/large_string.h"
#include "toolkit/text.h"

namespace lexomat {

// A borrowed text may be large: its copy is reserved as any large result is.
void Text::CopyBorrowed() {
  const std::string_view bytes = std::exchange(borrowed_, {});
  ReserveForAppending(bytes_, bytes.size());
  bytes_.assign(bytes);
}

void Text::DropFront(std::size_t n) {
  if (borrowed()) {
    borrowed_.remove_prefix(std::min(n, borrowed_.size()));
    return;
  }
  bytes_.erase(0, n);
}

void Text::BorrowedHasNoString() {
  throw std::logic_error("a borrowing Text has no string of its own");
}

}  // namespace lexomat
