#include "base/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <stdexcept>

namespace {

// Reads fd to its end into bytes, expecting about expected bytes (one more lets the end show
// without growing); a file that grows past kMaxFileBytes meanwhile gives EFBIG. 0 or an errno.
template <typename Bytes>
int ReadToEnd(int fd, std::size_t expected, Bytes& bytes) {
  bytes.resize(std::min(expected, kMaxFileBytes) + 1);
  std::size_t used = 0;
  for (;;) {
    if (used == bytes.size()) {
      if (used > kMaxFileBytes) return EFBIG;
      bytes.resize(std::min(bytes.size() * 2, kMaxFileBytes + 1));
    }
    const ssize_t n = ::read(fd, bytes.data() + used, bytes.size() - used);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
  }
  bytes.resize(used);
  return 0;
}

template <typename Bytes>
int ReadOpenFile(int fd, Bytes& bytes) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return errno;
  if (S_ISDIR(info.st_mode)) return EISDIR;
  if (!S_ISREG(info.st_mode)) return EINVAL;
  if (static_cast<std::uintmax_t>(info.st_size) > kMaxFileBytes) return EFBIG;
  try {
    return ReadToEnd(fd, static_cast<std::size_t>(info.st_size), bytes);
  } catch (const std::bad_alloc&) {
    return ENOMEM;
  } catch (const std::length_error&) {
    return ENOMEM;
  }
}

template <typename Bytes>
WholeFileOf<Bytes> ReadWhole(const std::filesystem::path& path) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer; O_NOCTTY: nor may a terminal become
  // the process's own.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return WholeFileOf<Bytes>{{}, errno};
  WholeFileOf<Bytes> file;
  file.error = ReadOpenFile(fd, file.bytes);
  ::close(fd);
  if (file.error != 0) file.bytes = Bytes();
  return file;
}

}  // namespace

WholeFile ReadWholeFile(const std::filesystem::path& path) {
  return ReadWhole<std::string>(path);
}

WholeFileOf<ByteBuffer> ReadWholeFileBuffer(const std::filesystem::path& path) {
  return ReadWhole<ByteBuffer>(path);
}
