#include "base/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include "base/symlink_target.h"
#include "toolkit/cp1251.h"
#include "toolkit/errors.h"

namespace {

// The lock file opened for locking; -1 when it can be neither created nor opened. An existing
// lock file in a read-only folder still locks through a read-only descriptor.
int OpenLockFile(const std::filesystem::path& lockPath) {
  const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd >= 0) return fd;
  return ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
}

}  // namespace

FileLock FileLock::Acquire(const std::filesystem::path& lockPath,
                           std::chrono::milliseconds timeout) {
  const int fd = OpenLockFile(lockPath);
  if (fd < 0) return FileLock(-1, State::kNoLockFile);
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // Polling keeps the wait bounded without signals; the pause grows so a long wait costs little.
  std::chrono::milliseconds pause{1};
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) {
      ::close(fd);
      return FileLock(-1, State::kNoLockFile);
    }
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) {
      ::close(fd);
      return FileLock(-1, State::kTimedOut);
    }
    std::this_thread::sleep_for(
        std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
    pause = std::min(pause * 2, std::chrono::milliseconds{50});
  }
  return FileLock(fd, State::kHeld);
}

FileLock::FileLock(FileLock&& other) noexcept : fd_(other.fd_), state_(other.state_) {
  other.fd_ = -1;
}

FileLock::~FileLock() {
  // Closing the only descriptor of the open file releases the flock.
  if (fd_ >= 0) ::close(fd_);
}

std::filesystem::path LockFileOf(const Text& path) {
  std::filesystem::path lock = SymlinkTarget(cp1251::ToPath(path));
  lock += ".lock";
  return lock;
}

FileLock LockBaseFile(const Text& path) {
  FileLock lock = FileLock::Acquire(LockFileOf(path), kBaseLockTimeout);
  if (lock.state() == FileLock::State::kTimedOut) {
    throw EIniFileException(path);
  }
  return lock;
}
