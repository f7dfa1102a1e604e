#include "base/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>

namespace lexomat {

namespace {

// The pieces of a reading by lines: large enough that a system call costs little beside the
// copy, small enough to stay in the processor's second-level cache until looked at, beside what
// else the cache holds: half of it, within bounds, where the system tells its size. Measured on a
// cache of 1 MiB, a piece of half of it costs a few hundredths of a plain read less than one of a
// quarter, one of three quarters a tenth more.
std::size_t ChunkBytes() {
  static const std::size_t bytes = [] {
    const long cache = ::sysconf(_SC_LEVEL2_CACHE_SIZE);
    if (cache <= 0) return std::size_t{256 * 1024};
    return std::clamp(static_cast<std::size_t>(cache) / 2, std::size_t{128 * 1024},
                      std::size_t{512 * 1024});
  }();
  return bytes;
}

// A buffer grown beyond this for a long line is given back after the read.
std::size_t KeptBufferBytes() {
  return 4 * ChunkBytes();
}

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

// Refuses what cannot be read as a base file; else 0 and its size (and, when asked, version).
int Check(int fd, std::size_t& size, std::optional<FileVersion>* version = nullptr) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return errno;
  if (S_ISDIR(info.st_mode)) return EISDIR;
  if (!S_ISREG(info.st_mode)) return EINVAL;
  if (static_cast<std::uintmax_t>(info.st_size) > kMaxFileBytes) return EFBIG;
  size = static_cast<std::size_t>(info.st_size);
  if (version) *version = VersionFrom(info);
  return 0;
}

template <typename Bytes>
int ReadOpenFile(int fd, Bytes& bytes) {
  std::size_t size = 0;
  if (const int error = Check(fd, size)) return error;
  try {
    return ReadToEnd(fd, size, bytes);
  } catch (const std::bad_alloc&) {
    return ENOMEM;
  } catch (const std::length_error&) {
    return ENOMEM;
  }
}

int OpenForReading(const std::filesystem::path& path) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer; O_NOCTTY: nor may a terminal become
  // the process's own.
  return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
}

template <typename Bytes>
int ReadWhole(const std::filesystem::path& path, Bytes& bytes) {
  const int fd = OpenForReading(path);
  if (fd < 0) return errno;
  const int error = ReadOpenFile(fd, bytes);
  ::close(fd);
  return error;
}

template <typename Bytes>
WholeFileOf<Bytes> ReadWholeAnew(const std::filesystem::path& path) {
  WholeFileOf<Bytes> file;
  file.error = ReadWhole(path, file.bytes);
  if (file.error != 0) file.bytes = Bytes();
  return file;
}

}  // namespace

WholeFile ReadWholeFile(const std::filesystem::path& path) {
  return ReadWholeAnew<std::string>(path);
}

WholeFileOf<ByteBuffer> ReadWholeFileBuffer(const std::filesystem::path& path) {
  return ReadWholeAnew<ByteBuffer>(path);
}

int ReadWholeFileInto(const std::filesystem::path& path, ByteBuffer& bytes) {
  const int error = ReadWhole(path, bytes);
  if (error != 0) bytes.resize(0);
  return error;
}

ReadableFile::ReadableFile(const std::filesystem::path& path) : fd_(OpenForReading(path)) {
  if (fd_ < 0) {
    error_ = errno;
    return;
  }
  std::size_t size = 0;
  error_ = Check(fd_, size, &version_);
}

ReadableFile::~ReadableFile() {
  if (fd_ >= 0) ::close(fd_);
}

int ReadableFile::ReadWhole(ByteBuffer& bytes) {
  bytes.resize(0);
  if (error_ != 0) return error_;
  if (::lseek(fd_, 0, SEEK_SET) != 0) return errno;
  const int error = ReadOpenFile(fd_, bytes);
  if (error != 0) bytes.resize(0);
  return error;
}

int ReadableFile::ReadLinesVisiting(void (*visit)(void*, std::string_view), void* context) {
  if (error_ != 0) return error_;
  if (::lseek(fd_, 0, SEEK_SET) != 0) return errno;
  thread_local ByteBuffer buffer;
  struct Release {
    ~Release() {
      if (buffer.size() > KeptBufferBytes()) buffer = ByteBuffer();
    }
  } release;
  try {
    if (buffer.size() < ChunkBytes()) buffer.resize(ChunkBytes());
    std::size_t carried = 0;  // the start of a line not yet ended, at the buffer's front
    std::size_t total = 0;
    for (;;) {
      // A line longer than the buffer: the buffer grows to hold it whole.
      if (carried == buffer.size()) buffer.resize(std::min(2 * buffer.size(), kMaxFileBytes + 1));
      const ssize_t n = ::read(fd_, buffer.data() + carried, buffer.size() - carried);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return errno;
      if (n == 0) break;
      total += static_cast<std::size_t>(n);
      if (total > kMaxFileBytes) return EFBIG;
      const std::size_t filled = carried + static_cast<std::size_t>(n);
      const void* lf = ::memrchr(buffer.data() + carried, '\n', filled - carried);
      if (!lf) {
        carried = filled;
        continue;
      }
      const std::size_t ended = static_cast<const char*>(lf) - buffer.data() + 1;
      visit(context, std::string_view(buffer.data(), ended));
      carried = filled - ended;
      std::memmove(buffer.data(), buffer.data() + ended, carried);
    }
    if (carried > 0) visit(context, std::string_view(buffer.data(), carried));
  } catch (const std::bad_alloc&) {
    return ENOMEM;
  }
  return 0;
}

}  // namespace lexomat
