// The base's lock: one writer at a time on a base file, while readers take no lock at all and
// cannot hold the writers off. Why it is made so: file_lock.cpp.
//
// Files. The lock file is the base file's name (its symbolic link target's) plus ".lock",
// beside it; made when missing, readable and writable for exactly the classes that may write
// the base (LockFileMode), never renamed or removed by the base. Its bytes:
//
//   offset                          what                          who, how
//   0 .. at most 23                 a writer's note: its process  the holder, written before its
//                                   id and "\n" ("4711\n")        temporary file is made and
//                                                                 cleared (truncated) once renamed
//   kQueueStart (2^40) + (arrival   a waiter's place, one byte:   each waiter, an open file's
//   ms << 22) + process id          arrival on the monotonic      read lock (F_OFD_SETLK) while
//                                   clock, then its process id    it waits; gone with its holder
//   the whole file                  the lock itself               the holder, an exclusive flock
//
// and the base file's own inode carries the version's lock: the holder's open file write lock
// over the whole file (F_OFD_SETLK), where a reader's read lock does not keep it off.
//
// Order. Taking: (1) open the lock file (O_NOFOLLOW), or create it with O_EXCL, and refuse
// anything that may be another's file; (2) when no waiter that may take its turn is queued,
// try the flock at once, else hold a place and try only when no older place is left (or half
// the wait has passed); sleep on an inotify watch of the file's closes between tries; (3) check
// that the locked file is still the one at the path, else let it go and start again at (1);
// (4) refuse the lock file if it is the base file itself; (5) open the base file and take its
// version's lock, waiting for another writer's, passing over a reader's read lock; check that
// the locked version is still the base file, else start (5) again. Writing: read the base once;
// where a note is left whose writer is gone, remove the temporary files it left; leave the note;
// write and flush the temporary file; look at the base and lock file again
// (BaseFileLock::LastLook); rename; clear the note; flush the folder. Releasing: unlock and
// close the lock file first, then unlock and close the version; every unlock comes before the
// close, since the close is what wakes the waiters. A forked child closes its copies at once.
//
// Failures and their outcomes (every failure of the lock raises EIniFileException "Unable to
// write to <path>" with the reason beside it, before anything is written):
//
//   what happens                                   outcome
//   a link, folder, FIFO at the lock file's place  refused: "the lock file is no regular file"
//   a lock file with a second name (hard link)     refused, never written: "... more than one name"
//   a lock file holding anything but a note        refused, never written: "... holds data ..."
//   the base file itself bound at its place        refused: "the lock file is the base file itself"
//   no permission, no folder, read-only folder     refused with the system's error
//   flock refused by the system (ENOLCK)           refused with the system's error
//   another writer holds it for the whole wait     "another process held the lock for 5 s"
//   a stopped waiter, a place older than the wait, passed over at once
//     a lock on the lock file that is no place
//   a waiter that runs but never takes its turn    waited for half the wait, then passed over
//   no queue place to be had (ENOLCK, a lock of    waits unqueued, taking its turn as a newcomer
//     another's over the queue)
//   no inotify watch to be had (limits, none)      sleeps 2 ms between tries
//   no open file's locks on the system             the version is not locked; lock file alone
//   a reader's read lock on the base file          not waited for; the lock file alone, looked
//                                                  at again just before the rename
//   the lock file removed or replaced meanwhile    let go, the one at the path taken (also just
//                                                  before the rename, without the version lock)
//   the base file replaced meanwhile               the write fails; the reason says by whom it
//                                                  may have been (see BaseFileLock::LastLook)
//   the holder killed                              the system lets go of both locks; its note
//                                                  makes the next writer remove its temporary
//   that folder not to be listed, that temporary   passed over: the temporary stays, the write
//     not to be looked at or removed               goes on
//   the umask not told by /proc                    set and put back at once, to be read
//
// What no design under these rules closes: with a reader's lock on the base and the lock file
// removed between a writer's last look and its rename, two writers may write at once. Writers
// can only meet at a name, which whoever may write the folder can remove, or at a lock on an
// inode, which whoever may read it can block; and Linux renames unconditionally.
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

// Where the lock file's queue begins: far past any note.
inline constexpr off_t kQueueStart = off_t{1} << 40;

// The one byte of the lock file that a writer waiting since arrival (milliseconds on the
// system's monotonic clock) in process holds, with a read lock, while it waits in the queue.
off_t QueuePlace(std::chrono::milliseconds arrival, pid_t process);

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
