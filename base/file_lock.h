// The advisory lock that keeps one writer at a time on a base file: an exclusive flock on a lock
// file beside it (LockFileOf), created when missing and never renamed or removed.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>

#include "toolkit/text.h"

// How long an operation waits for the lock before it gives up.
inline constexpr std::chrono::seconds kBaseLockTimeout{5};

// An exclusive flock, held until the object is destroyed (or moved from).
class FileLock {
 public:
  enum class State {
    kHeld,
    kUnavailable,  // no lock file to be had: it cannot be created or opened for writing (no
                   // permission, a missing or read-only folder), something other than a regular
                   // file stands at its place (a symbolic link, dangling or not, a folder, a
                   // FIFO), or the system refuses the lock (ENOLCK)
    kTimedOut,     // another holder kept it for the whole timeout
  };

  // Takes the lock on lockPath, waiting up to timeout. A missing lock file is created with
  // exactly mode (the umask does not narrow it) and, when owner is given, that file's owner and
  // group as far as the process may give them. Never raises.
  static FileLock Acquire(const std::filesystem::path& lockPath, mode_t mode,
                          const struct stat* owner, std::chrono::milliseconds timeout);

  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&&) = delete;
  ~FileLock();

  State state() const { return state_; }

 private:
  FileLock(int fd, State state) : fd_(fd), state_(state) {}
  int fd_;
  State state_;
};

// The lock file of the base file at path: its symbolic link target's path plus ".lock".
std::filesystem::path LockFileOf(const Text& path);

// False when the base file at path (its symbolic link target) exists but is no regular file or
// one that the process may not write: no write can be made there, so an operation on it needs
// no lock (and makes no lock file beside a read-only base or a device).
bool BaseFileMayBeReplaced(const Text& path);

// Takes the lock of the base file at path, waiting up to kBaseLockTimeout; a new lock file gets
// LockFileMode of the base file's mode (of NewFileMode when it is missing) and the base file's
// owner and group. Raises EIniFileException "Unable to write to " + path when the lock is not
// held: whatever stops it (see FileLock::State), a write never runs unlocked. The lock is per
// open file, so a process that already holds it must not ask for it again.
FileLock LockBaseFile(const Text& path);
