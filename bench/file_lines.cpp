#include "bench/file_lines.h"

#include <cstring>
#include <utility>

namespace {

// The first c in [from, to), or to.
std::size_t find(std::string_view text, std::size_t from, std::size_t to, char c) {
  const void* at = std::memchr(text.data() + from, c, to - from);
  return at ? static_cast<const char*>(at) - text.data() : to;
}

}  // namespace

FileLines::FileLines(ByteBuffer bytes) : bytes_(std::move(bytes)) {
  const std::string_view text = bytes_.view();
  auto add = [&](std::size_t start, std::size_t end) {
    spans_.push_back({static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(end - start)});
  };
  // Searched for with memchr, the LF first, then lone CRs before it: a scan byte by byte would
  // cost a good part of a large base's start.
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t lf = find(text, start, text.size(), '\n');
    const bool crlf = lf < text.size() && lf > start && text[lf - 1] == '\r';
    const std::size_t end = crlf ? lf - 1 : lf;
    for (std::size_t cr = find(text, start, end, '\r'); cr < end;
         cr = find(text, start, end, '\r')) {
      add(start, cr);
      start = cr + 1;
    }
    // Without a final LF, the rest is a line when it holds something.
    if (lf < text.size() || start < end) add(start, end);
    start = lf + 1;
  }
}
