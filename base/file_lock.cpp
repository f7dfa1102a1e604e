#include "base/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include "base/file_permissions.h"
#include "base/symlink_target.h"
#include "toolkit/cp1251.h"
#include "toolkit/errors.h"

namespace {

// O_NOFOLLOW: a link planted at the lock file's place is refused, never followed to a file of
// the planter's choice; O_NONBLOCK: a FIFO there must not make the open wait.
constexpr int kLockFlags = O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

// Creates the lock file with exactly mode; -1 (errno EEXIST) when one appeared meanwhile.
int CreateLockFile(const std::filesystem::path& lockPath, mode_t mode, const struct stat* owner) {
  const int fd = ::open(lockPath.c_str(), kLockFlags | O_CREAT | O_EXCL, mode);
  if (fd < 0) return -1;
  if (owner) TakeOwnership(fd, *owner);
  // After the owner, since a change of owner may clear bits; the umask only ever narrowed it.
  ::fchmod(fd, mode);
  return fd;
}

// The lock file opened for writing, created when missing; -1 when that fails or anything but a
// regular file stands there. Only a descriptor that may write is taken: a reader's read-only
// one could hold the writers off.
int OpenLockFile(const std::filesystem::path& lockPath, mode_t mode, const struct stat* owner) {
  int fd = -1;
  // Another writer may create or (by hand) remove the file between the two opens; a few rounds
  // settle that.
  for (int round = 0; round < 3 && fd < 0; ++round) {
    fd = ::open(lockPath.c_str(), kLockFlags);
    if (fd >= 0 || errno != ENOENT) break;
    fd = CreateLockFile(lockPath, mode, owner);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return -1;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

FileLock FileLock::Acquire(const std::filesystem::path& lockPath, mode_t mode,
                           const struct stat* owner, std::chrono::milliseconds timeout) {
  const int fd = OpenLockFile(lockPath, mode, owner);
  if (fd < 0) return FileLock(-1, State::kUnavailable);
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // Polling keeps the wait bounded without signals; the pause grows so a long wait costs little.
  std::chrono::milliseconds pause{1};
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) {
      ::close(fd);
      return FileLock(-1, State::kUnavailable);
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

bool BaseFileMayBeReplaced(const Text& path) {
  const std::filesystem::path target = SymlinkTarget(cp1251::ToPath(path));
  struct stat info {};
  if (::stat(target.c_str(), &info) != 0) return true;
  return S_ISREG(info.st_mode) && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0;
}

FileLock LockBaseFile(const Text& path) {
  struct stat base {};
  const bool exists = ::stat(SymlinkTarget(cp1251::ToPath(path)).c_str(), &base) == 0;
  // A base file still to be made: the lock is for those who may write it once it is there.
  const mode_t baseMode = exists ? base.st_mode : NewFileMode();
  FileLock lock = FileLock::Acquire(LockFileOf(path), LockFileMode(baseMode),
                                    exists ? &base : nullptr, kBaseLockTimeout);
  if (lock.state() != FileLock::State::kHeld) throw EIniFileException(path);
  return lock;
}
