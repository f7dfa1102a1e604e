#include "cli/standard_input.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

constexpr std::size_t kFirstBlock = 64 * 1024;

// A regular file says how much is coming: one block of that size and a byte to see its end.
std::size_t FirstSize(int fd, std::size_t maxBytes) {
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0) {
    return std::min(static_cast<std::size_t>(st.st_size), maxBytes) + 1;
  }
  return std::min(kFirstBlock, maxBytes + 1);
}

InputStatus Dropped(InputStatus status, std::string& bytes) {
  const int reason = errno;
  std::string().swap(bytes);
  errno = reason;
  return status;
}

}  // namespace

InputStatus ReadWhole(int fd, std::size_t maxBytes, std::string& bytes) {
  bytes.resize(FirstSize(fd, maxBytes));
  std::size_t size = 0;
  for (;;) {
    // Room for one byte beyond the limit, which tells a text too long from one that fits.
    if (size == bytes.size()) bytes.resize(std::min(2 * size, maxBytes + 1));
    const ssize_t n = ::read(fd, bytes.data() + size, bytes.size() - size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Dropped(InputStatus::kReadError, bytes);
    if (n == 0) break;
    size += static_cast<std::size_t>(n);
    if (size > maxBytes) return Dropped(InputStatus::kTooLong, bytes);
  }
  bytes.resize(size);
  return InputStatus::kRead;
}
