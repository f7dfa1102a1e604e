// The advisory locks that keep one writer at a time on a base file. The first is an exclusive
// flock on a lock file beside it (LockFileOf), created when missing and never renamed or removed
// by the base; only those who may write the base can open it. The second is an exclusive lock
// on the base file's own inode, which keeps writers apart even when someone removes or replaces
// the lock file: a writer works only on the version whose lock it holds. Readers take neither.
// Why two, and what each one lets others do: file_lock.cpp.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "toolkit/errors.h"
#include "toolkit/text.h"

namespace lexomat {

// How long an operation waits for the lock before it gives up, unless a test sets another wait
// (LockSystem::timeout).
inline constexpr std::chrono::milliseconds kBaseLockTimeout{5000};

// What an operation gives as its reason when a wait of timeout ran out: "another process held
// the lock for 5 s".
std::string LockHeldReason(std::chrono::milliseconds timeout);

// An exclusive flock on the lock file, held until the object is destroyed (or moved from). The
// lock is per open file, so a second FileLock on the same file in one process waits as another
// process would. A child forked meanwhile does not hold it.
class FileLock {
 public:
  enum class State {
    kHeld,
    kUnavailable,  // no lock file to be had: it cannot be created or opened for writing (no
                   // permission, a missing or read-only folder), what stands at its place may be
                   // another's file (see reason), or the system refuses the lock (ENOLCK)
    kTimedOut,     // another holder kept it until the deadline
  };

  // Takes the lock on lockPath, waiting until deadline; a lock file that is removed or replaced
  // while it is taken is let go and the one then at lockPath taken instead. A missing lock file
  // is created with exactly mode (the umask does not narrow it) and, when owner is given, that
  // file's owner and group as far as the process may give them. Never raises.
  static FileLock Acquire(const std::filesystem::path& lockPath, mode_t mode,
                          const struct stat* owner, std::chrono::steady_clock::time_point deadline);
  // The same, waiting up to timeout.
  static FileLock Acquire(const std::filesystem::path& lockPath, mode_t mode,
                          const struct stat* owner, std::chrono::milliseconds timeout);

  FileLock(FileLock&& other) noexcept;
  // Lets go of what this one holds, then holds other's.
  FileLock& operator=(FileLock&& other) noexcept;
  ~FileLock();

  State state() const { return state_; }
  // Why the lock is kUnavailable, as an errno value (0 when reason tells it).
  int error() const { return error_; }
  // Why the file at the lock file's place is refused, in plain ASCII, when it was: it is no
  // regular file, it has more than one name (a hard link, perhaps to the base file), or it holds
  // data that no lock file of ours holds. Nothing is ever written to such a file. Else nullptr.
  const char* reason() const { return reason_; }
  // The lock file, open for reading and writing while held; -1 otherwise (also in a forked
  // child, which closed its copy).
  int fd() const;

 private:
  FileLock(int fd, State state, int error, const char* reason = nullptr);
  int fd_;
  State state_;
  int error_;
  const char* reason_;
  std::uint64_t generation_;
};

// The two locks of one writer on the base file, from its read to its write, and what it read:
// the identity of the version that it may replace. Raises nothing once made.
class BaseFileLock {
 public:
  BaseFileLock(BaseFileLock&& other) noexcept;
  BaseFileLock& operator=(BaseFileLock&&) = delete;
  ~BaseFileLock();

  // The lock file's descriptor, where the writer leaves its note (see atomic_file.cpp).
  int lockFileFd() const { return lockFile_.fd(); }
  // False when the base file did not exist when the lock was taken: the write then creates it,
  // and fails if another writer created it meanwhile.
  bool baseExisted() const { return existed_; }
  // True when path still names the version that the lock was taken on (or still nothing).
  bool StillCurrent(const std::filesystem::path& target) const;

  // The last look before the base file at target (named path) is replaced: why the write must
  // not go on, when the base file is no longer the version that the lock was taken on; none
  // when it may. Without the version's own lock (a reader's lock kept it), a lock file that is
  // no longer the one at its path is first taken anew (moving the writer's note), so that a
  // writer that got past the lost one is waited for and its write seen. Raises nothing.
  std::optional<EIniFileException> LastLook(const Text& path, const std::filesystem::path& target);

 private:
  friend BaseFileLock LockBaseFile(const Text& path);
  explicit BaseFileLock(FileLock lockFile) : lockFile_(std::move(lockFile)) {}
  EIniFileException Replaced(const Text& path) const;

  FileLock lockFile_;
  std::filesystem::path lockPath_;
  mode_t lockMode_ = 0;
  std::optional<struct stat> owner_;  // of a new lock file
  int baseFd_ = -1;                   // the version's own lock, when held
  bool readerLocked_ = false;         // a reader's lock on the version kept its own lock off
  std::uint64_t generation_ = 0;
  bool existed_ = false;
  dev_t device_ = 0;
  ino_t inode_ = 0;
};

// The lock file of the base file at path: its symbolic link target's path plus ".lock".
std::filesystem::path LockFileOf(const Text& path);

// False when the base file at path (its symbolic link target) exists but is no regular file or
// one that the process may not write: no write can be made there, so an operation on it needs
// no lock (and makes no lock file beside a read-only base or a device).
bool BaseFileMayBeReplaced(const Text& path);

// The EIniFileException that a write to the base file at path must raise, with its cause,
// because the file is no regular file or may not be written; none when it may be replaced (or
// is missing).
std::optional<EIniFileException> ReplacementRefusal(const Text& path);

// Takes the locks of the base file at path, waiting up to kBaseLockTimeout for both together; a
// lock file that is the base file itself is refused like one with two names. A new lock file gets
// LockFileMode of the base file's mode (of NewFileMode when it is missing) and the base file's
// owner and group. Raises EIniFileException "Unable to write to " + path, with the cause beside it,
// when the lock is not held: whatever stops it (see FileLock::State), a write never runs unlocked.
// A process that already holds it must not ask for it again.
BaseFileLock LockBaseFile(const Text& path);

}  // namespace lexomat
