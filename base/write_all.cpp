#include "base/write_all.h"

#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>

namespace lexomat {

bool WriteAll(int fd, std::string_view bytes) {
  return WriteAll(fd, std::span<const std::string_view>(&bytes, 1));
}

// The vectors go in a small array on the stack, so that writing allocates nothing and cannot
// fail for want of memory; a content of more pieces takes one call per batch.
bool WriteAll(int fd, std::span<const std::string_view> pieces,
              ssize_t (*write)(int fd, const iovec* vectors, int count)) {
  constexpr std::size_t kBatch = 64;  // well below the system's IOV_MAX
  std::size_t next = 0, offset = 0;   // the first byte not written: in piece next, at offset
  for (;;) {
    while (next < pieces.size() && offset == pieces[next].size()) {
      ++next;
      offset = 0;
    }
    if (next == pieces.size()) return true;
    iovec vectors[kBatch];
    int count = 0;
    for (std::size_t i = next; i < pieces.size() && count < static_cast<int>(kBatch); ++i) {
      const std::string_view piece = pieces[i].substr(i == next ? offset : 0);
      if (!piece.empty()) vectors[count++] = iovec{const_cast<char*>(piece.data()), piece.size()};
    }
    const ssize_t n = write(fd, vectors, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    for (auto left = static_cast<std::size_t>(n); left > 0;) {
      const std::size_t rest = pieces[next].size() - offset;
      if (left < rest) {
        offset += left;
        break;
      }
      left -= rest;
      ++next;
      offset = 0;
    }
  }
}

}  // namespace lexomat
