#include "base/write_all.h"

#include <limits.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool WriteAll(int fd, std::span<const std::string_view> pieces) {
  std::vector<iovec> vectors;
  vectors.reserve(std::min<std::size_t>(pieces.size(), IOV_MAX));
  std::size_t next = 0;  // the first piece not yet in vectors
  for (;;) {
    while (vectors.size() < IOV_MAX && next < pieces.size()) {
      const std::string_view piece = pieces[next++];
      if (!piece.empty()) vectors.push_back(iovec{const_cast<char*>(piece.data()), piece.size()});
    }
    if (vectors.empty()) return true;
    const ssize_t n = ::writev(fd, vectors.data(), static_cast<int>(vectors.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    // Drops the vectors written whole; one written in part keeps its rest in front.
    auto left = static_cast<std::size_t>(n);
    std::size_t whole = 0;
    while (whole < vectors.size() && left >= vectors[whole].iov_len) {
      left -= vectors[whole++].iov_len;
    }
    vectors.erase(vectors.begin(), vectors.begin() + static_cast<std::ptrdiff_t>(whole));
    if (left > 0) {
      vectors.front().iov_base = static_cast<char*>(vectors.front().iov_base) + left;
      vectors.front().iov_len -= left;
    }
  }
}
