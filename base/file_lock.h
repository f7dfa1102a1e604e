// The advisory lock that keeps one writer at a time on a base file: an exclusive flock on a lock
// file named as the base file with ".lock" appended, beside it (beside its target when the base
// file is a symbolic link). The lock file is created when missing and never renamed or removed.
#pragma once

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
    kNoLockFile,  // the lock file could not be opened or created (read-only or missing folder)
    kTimedOut,    // another holder kept it for the whole timeout
  };

  // Takes the lock on lockPath, waiting up to timeout; never raises.
  static FileLock Acquire(const std::filesystem::path& lockPath, std::chrono::milliseconds timeout);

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

// Takes the lock of the base file at path, waiting up to kBaseLockTimeout. Without a lock file
// (it cannot be made) the caller goes on unlocked: its reads work and its writes fail as they
// would anyway. Raises EIniFileException "Unable to write to " + path when the wait times out.
// The lock is per open file, so a process that already holds it must not ask for it again.
FileLock LockBaseFile(const Text& path);
