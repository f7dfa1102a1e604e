#include "base/lock/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/lock/file_permissions.h"
#include "base/lock/fork_safety.h"
#include "base/lock/lock_system.h"
#include "base/lock/release_watch.h"
#include "base/lock/symlink_target.h"
#include "base/lock/writer_note.h"
#include "toolkit/cp1251.h"
#include "toolkit/errors.h"

namespace lexomat {

// Why two locks. The lock file alone is lost with its name: a writer that locked a lock file
// which someone then removed, or replaced by another file, still holds a lock that the next
// writer never sees, and the two would write at once. Checking, after locking, that the locked
// file is still the one at the path closes the gap before the lock is held, not the one after.
// So a writer also locks the version of the base file that it reads, with an open file
// description's write lock (F_OFD_SETLK), and works only on a version whose lock it holds and
// that is still the base file; whoever replaces the version replaced it under that lock, so a
// second writer that got past the lock file waits there and then sees the new version.
//
// What that second lock lets readers do: anyone who may read the base can open it and take a
// read lock (fcntl) on it, which conflicts with a write lock. A writer that finds only a read
// lock in its way does not wait: readers cannot hold writers off. It then writes under the lock
// file alone, as a writer where the system has no such locks does; the lock file cannot be
// opened by those who may only read the base, and a flock of a reader on the base file does not
// meet these locks at all.

namespace {

using Clock = std::chrono::steady_clock;

const LockSystem& Sys() {
  return LockSystemInUse();
}

// O_NOFOLLOW: a link planted at the lock file's place is refused, never followed to a file of
// the planter's choice; O_NONBLOCK: a FIFO there must not make the open wait.
constexpr int kLockFlags = O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

// Creates the lock file with exactly mode; -1 (errno EEXIST) when one appeared meanwhile.
int CreateLockFile(const std::filesystem::path& lockPath, mode_t mode, const struct stat* owner) {
  const int fd = Sys().open(lockPath.c_str(), kLockFlags | O_CREAT | O_EXCL, mode);
  if (fd < 0) return -1;
  if (owner) TakeOwnership(fd, *owner);
  // After the owner, since a change of owner may clear bits; the umask only ever narrowed it.
  Sys().fchmod(fd, mode);
  return fd;
}

constexpr char kNoRegularFile[] = "the lock file is no regular file";
constexpr char kMoreNames[] =
    "the lock file has more than one name (a hard link) and may be another file";
constexpr char kNotALock[] = "the lock file holds data that no lock file holds";
constexpr char kTheBaseItself[] = "the lock file is the base file itself";

// Why the file open at fd cannot be taken as the lock file; nullptr when it can. A lock file is
// written (the writers' notes) and truncated, so anything that may be a file that someone keeps
// is refused: another name beside, as a hard link to the base file or to notes.txt has, or
// content that is not a note. A file that cannot be looked at or read gives no reason but the
// system's error, so that a failing disk is not reported as someone's file.
const char* NotALockFile(int fd, int& error) {
  struct stat info {};
  if (Sys().fstat(fd, &info) != 0) return error = errno, nullptr;
  if (!S_ISREG(info.st_mode)) return kNoRegularFile;
  // No name at all is no one's file: a lock file removed meanwhile, which Acquire lets go.
  if (info.st_nlink > 1) return kMoreNames;
  const std::optional<bool> notes = HoldsOnlyNotes(fd);
  if (!notes) return error = errno, nullptr;
  if (!*notes) return kNotALock;
  return nullptr;
}

// The lock file opened for writing, created when missing; -1 with error set when that fails, or
// with reason set when what stands there is refused (NotALockFile). Only a descriptor that may
// write is taken: a reader's read-only one could hold the writers off.
int OpenLockFile(const std::filesystem::path& lockPath, mode_t mode, const struct stat* owner,
                 int& error, const char*& reason) {
  int fd = -1;
  // Another writer may create or remove the file between the two opens; a few rounds settle it.
  for (int round = 0; round < 3 && fd < 0; ++round) {
    fd = Sys().open(lockPath.c_str(), kLockFlags, 0);
    if (fd >= 0 || errno != ENOENT) break;
    fd = CreateLockFile(lockPath, mode, owner);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    error = errno;
    // A symbolic link at the place, refused by O_NOFOLLOW.
    if (error == ELOOP) reason = kNoRegularFile;
    return -1;
  }
  error = 0;
  reason = NotALockFile(fd, error);
  if (reason || error) {
    Sys().close(fd);
    return -1;
  }
  return fd;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// True while path (not followed) names the file open at fd.
bool NamedBy(int fd, const std::filesystem::path& path) {
  struct stat open {
  }, named{};
  return Sys().fstat(fd, &open) == 0 && Sys().lstat(path.c_str(), &named) == 0 &&
         SameFile(open, named);
}

enum class Attempt {
  kTaken,
  kBusy,        // another writer holds it: wait
  kPassOver,    // not worth waiting for (no such locks here)
  kReadLocked,  // a reader holds a read lock: not waited for either
  kFailed,      // errno tells why
};

Attempt TryFlock(int fd) {
  if (Sys().flock(fd, LOCK_EX | LOCK_NB) == 0) return Attempt::kTaken;
  if (errno == EWOULDBLOCK || errno == EINTR) return Attempt::kBusy;
  return Attempt::kFailed;
}

struct flock WholeFile(short type) {
  struct flock range {};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  return range;
}

// The base version's own lock: a writer's write lock is waited for, a reader's read lock is not.
Attempt TryVersionLock(int fd) {
  struct flock wanted = WholeFile(F_WRLCK);
  if (Sys().fcntlLock(fd, F_OFD_SETLK, &wanted) == 0) return Attempt::kTaken;
  if (errno == EINTR) return Attempt::kBusy;
  if (errno != EAGAIN && errno != EACCES) return Attempt::kPassOver;
  struct flock found = WholeFile(F_WRLCK);
  if (Sys().fcntlLock(fd, F_OFD_GETLK, &found) != 0) return Attempt::kPassOver;
  // F_UNLCK: the holder let go just now, so the next try may succeed.
  return found.l_type == F_RDLCK ? Attempt::kReadLocked : Attempt::kBusy;
}

// Tries attempt until it is no longer kBusy or deadline passes (then kBusy), sleeping until a
// holder closes the file between tries.
Attempt WaitFor(int fd, Clock::time_point deadline, Attempt (*attempt)(int)) {
  Attempt result = attempt(fd);
  if (result != Attempt::kBusy) return result;
  // Made after the first try so that an uncontended lock costs no watch, and before the second,
  // so that no release between the two goes unseen.
  ReleaseWatch watch(fd);
  while ((result = attempt(fd)) == Attempt::kBusy && Sys().now() < deadline) watch.Wait(deadline);
  return result;
}

// Writers waiting for the lock file queue by arrival, so that one who has waited long is not
// beaten, release after release, by those who come just then. Each waiter holds a read lock
// (shared, of its open file) on one byte far past any note for as long as it waits: its place,
// at kQueueStart plus its arrival in milliseconds on the system's monotonic clock, shifted past
// its process id, which fills the low bits. A newcomer that sees a waiter joins them instead of
// trying; after a release only a waiter with no older one tries. Locks go with their holders, so
// a killed waiter leaves no place behind. Only a place that may still take its turn counts: one
// of exactly this form, whose waiter runs (a stopped one, Ctrl-Z say, is passed over at once)
// and has not waited longer than any wait lasts. Any other lock on these bytes (a squatter's, a
// waiter of another process namespace) is passed over, and a waiter that still does not take its
// turn holds the queue only until the younger ones' patience, half of their wait, runs out.
constexpr int kProcessBits = 22;  // the largest pid_max the system allows is 2^22
constexpr off_t kQueueEnd = std::numeric_limits<off_t>::max();

struct flock QueueRange(short type, off_t start, off_t length) {
  struct flock range {};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  range.l_start = start;
  range.l_len = length;
  return range;
}

// True when found is a waiter's place that may still take its turn, at now (system monotonic).
bool WaitingPlace(const struct flock& found, std::chrono::milliseconds now,
                  std::chrono::milliseconds longestWait) {
  if (found.l_type != F_RDLCK || found.l_len != 1 || found.l_start < kQueueStart) return false;
  const off_t offset = found.l_start - kQueueStart;
  const pid_t process = static_cast<pid_t>(offset & ((off_t{1} << kProcessBits) - 1));
  const std::chrono::milliseconds arrival(offset >> kProcessBits);
  if (process <= 0 || arrival > now || now - arrival > longestWait) return false;
  return Sys().runs(process);
}

// True when another open file holds, in [from, to), a place that may still take its turn. The
// system tells one conflicting lock at a time, so what is not one is looked past on both sides.
bool WaiterIn(int fd, off_t from, off_t to, std::chrono::milliseconds longestWait) {
  const auto now =
      std::chrono::duration_cast<std::chrono::milliseconds>(Sys().now().time_since_epoch());
  // Bounded, so that a squatter's thousand locks cost a bounded look; what lies past is passed.
  constexpr int kMostLooks = 64;
  std::pair<off_t, off_t> ranges[kMostLooks];
  int pending = 0;
  ranges[pending++] = {from, to};
  for (int looks = 0; pending > 0 && looks < kMostLooks; ++looks) {
    const auto [start, end] = ranges[--pending];
    if (start >= end) continue;
    struct flock found = QueueRange(F_WRLCK, start, end - start);
    if (Sys().fcntlLock(fd, F_OFD_GETLK, &found) != 0 || found.l_type == F_UNLCK) continue;
    if (WaitingPlace(found, now, longestWait)) return true;
    if (found.l_start > start && pending < kMostLooks) ranges[pending++] = {start, found.l_start};
    if (found.l_len > 0 && found.l_start + found.l_len < end && pending < kMostLooks) {
      ranges[pending++] = {found.l_start + found.l_len, end};
    }
  }
  return false;
}

class PlaceInQueue {
 public:
  PlaceInQueue(int fd, Clock::time_point arrival, std::chrono::milliseconds longestWait)
      : fd_(fd),
        offset_(QueuePlace(
            std::chrono::duration_cast<std::chrono::milliseconds>(arrival.time_since_epoch()),
            ::getpid())),
        longestWait_(longestWait) {
    struct flock place = QueueRange(F_RDLCK, offset_, 1);
    held_ = Sys().fcntlLock(fd_, F_OFD_SETLK, &place) == 0;
  }
  ~PlaceInQueue() {
    if (!held_) return;
    struct flock place = QueueRange(F_UNLCK, offset_, 1);
    Sys().fcntlLock(fd_, F_OFD_SETLK, &place);
  }
  PlaceInQueue(const PlaceInQueue&) = delete;
  PlaceInQueue& operator=(const PlaceInQueue&) = delete;

  // True while a waiter that came earlier still waits and may take its turn.
  bool OlderWaiting() const { return WaiterIn(fd_, kQueueStart, offset_, longestWait_); }

 private:
  int fd_;
  off_t offset_;
  std::chrono::milliseconds longestWait_;
  bool held_;
};

// Takes the lock file's flock in turn, waiting until deadline (then kBusy).
Attempt WaitInTurn(int fd, Clock::time_point deadline) {
  if (!WaiterIn(fd, kQueueStart, kQueueEnd, Sys().timeout)) {
    const Attempt result = TryFlock(fd);
    if (result != Attempt::kBusy) return result;
  }
  // The watch comes before the place, so that no release after joining goes unseen.
  ReleaseWatch watch(fd);
  const Clock::time_point arrival = Sys().now();
  const PlaceInQueue place(fd, arrival, Sys().timeout);
  const Clock::time_point patience = arrival + (deadline - arrival) / 2;
  for (;;) {
    if (!place.OlderWaiting() || Sys().now() >= patience) {
      const Attempt result = TryFlock(fd);
      if (result != Attempt::kBusy) return result;
    }
    if (Sys().now() >= deadline) return Attempt::kBusy;
    watch.Wait(deadline);
  }
}

// Unlocks before closing: the close is what wakes the waiters, so the lock must be gone by then.
void UnlockAndClose(int fd, bool versionLock) {
  if (versionLock) {
    struct flock range = WholeFile(F_UNLCK);
    Sys().fcntlLock(fd, F_OFD_SETLK, &range);
  } else {
    Sys().flock(fd, LOCK_UN);
  }
  Sys().close(fd);
}

}  // namespace

off_t QueuePlace(std::chrono::milliseconds arrival, pid_t process) {
  return kQueueStart + (static_cast<off_t>(arrival.count()) << kProcessBits) + process;
}

FileLock::FileLock(int fd, State state, int error, const char* reason)
    : fd_(fd), state_(state), error_(error), reason_(reason), generation_(ForkGeneration()) {}

FileLock FileLock::Acquire(const std::filesystem::path& lockPath, mode_t mode,
                           const struct stat* owner, std::chrono::milliseconds timeout) {
  return Acquire(lockPath, mode, owner, Sys().now() + timeout);
}

FileLock FileLock::Acquire(const std::filesystem::path& lockPath, mode_t mode,
                           const struct stat* owner, Clock::time_point deadline) {
  for (;;) {
    int error = 0;
    const char* reason = nullptr;
    const int fd = OpenLockFile(lockPath, mode, owner, error, reason);
    if (fd < 0) return FileLock(-1, State::kUnavailable, error, reason);
    // Closed in a child forked meanwhile, so that it never keeps this waiter's place or lock.
    CloseInChildren(fd);
    const Attempt result = WaitInTurn(fd, deadline);
    if (result != Attempt::kTaken) {
      error = errno;
      StopClosingInChildren(fd);
      Sys().close(fd);
      if (result == Attempt::kBusy) return FileLock(-1, State::kTimedOut, 0);
      return FileLock(-1, State::kUnavailable, error);
    }
    // A lock file removed or replaced meanwhile is nobody's lock any more: the next writer takes
    // whatever is at the path now, so that is the one to hold.
    if (NamedBy(fd, lockPath)) return FileLock(fd, State::kHeld, 0);
    StopClosingInChildren(fd);
    UnlockAndClose(fd, false);
    if (Sys().now() >= deadline) return FileLock(-1, State::kTimedOut, 0);
  }
}

FileLock::FileLock(FileLock&& other) noexcept
    : fd_(other.fd_),
      state_(other.state_),
      error_(other.error_),
      reason_(other.reason_),
      generation_(other.generation_) {
  other.fd_ = -1;
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this == &other) return *this;
  { const FileLock released(std::move(*this)); }
  fd_ = other.fd_;
  state_ = other.state_;
  error_ = other.error_;
  reason_ = other.reason_;
  generation_ = other.generation_;
  other.fd_ = -1;
  return *this;
}

FileLock::~FileLock() {
  // In a forked child the descriptor was closed at the fork; its number may be another's now.
  if (fd_ < 0 || generation_ != ForkGeneration()) return;
  StopClosingInChildren(fd_);
  UnlockAndClose(fd_, false);
}

int FileLock::fd() const {
  return generation_ == ForkGeneration() ? fd_ : -1;
}

BaseFileLock::BaseFileLock(BaseFileLock&& other) noexcept
    : lockFile_(std::move(other.lockFile_)),
      lockPath_(std::move(other.lockPath_)),
      lockMode_(other.lockMode_),
      owner_(other.owner_),
      baseFd_(other.baseFd_),
      readerLocked_(other.readerLocked_),
      generation_(other.generation_),
      existed_(other.existed_),
      device_(other.device_),
      inode_(other.inode_) {
  other.baseFd_ = -1;
}

BaseFileLock::~BaseFileLock() {
  // The lock file goes first: closing the last descriptor of a replaced version frees it, which
  // takes the file system a while that the next writer need not wait for. That writer locks the
  // version now in place, never this one, unless the write failed and this one is still the
  // base file; then it waits the moment until the unlock below.
  { const FileLock released(std::move(lockFile_)); }
  if (baseFd_ < 0 || generation_ != ForkGeneration()) return;
  StopClosingInChildren(baseFd_);
  UnlockAndClose(baseFd_, true);
}

bool BaseFileLock::StillCurrent(const std::filesystem::path& target) const {
  struct stat now {};
  if (Sys().stat(target.c_str(), &now) != 0) return !existed_ && errno == ENOENT;
  return existed_ && now.st_dev == device_ && now.st_ino == inode_;
}

EIniFileException BaseFileLock::Replaced(const Text& path) const {
  if (!existed_)
    return EIniFileException(path, 0, "another writer or program created the base file meanwhile");
  // Every writer of ours waits for the version's own lock, so only a program without it could.
  if (baseFd_ >= 0) {
    return EIniFileException(
        path, 0,
        "the base file was replaced meanwhile by a program that did not wait for its lock");
  }
  if (readerLocked_) {
    return EIniFileException(path, 0,
                             "the base file was replaced meanwhile by another writer, which a "
                             "reader's lock on it kept from waiting for this one, or by a "
                             "program that takes no lock");
  }
  return EIniFileException(
      path, 0,
      "the base file was replaced meanwhile by another writer or a program that takes no lock");
}

std::optional<EIniFileException> BaseFileLock::LastLook(const Text& path,
                                                        const std::filesystem::path& target) {
  if (baseFd_ < 0 && lockFile_.fd() >= 0 && !NamedBy(lockFile_.fd(), lockPath_)) {
    ClearNote(lockFile_.fd());
    FileLock again =
        FileLock::Acquire(lockPath_, lockMode_, owner_ ? &*owner_ : nullptr, Sys().timeout);
    if (again.state() == FileLock::State::kTimedOut) {
      return EIniFileException(path, 0, LockHeldReason(Sys().timeout));
    }
    if (again.state() != FileLock::State::kHeld) {
      if (again.reason()) return EIniFileException(path, again.error(), again.reason());
      return EIniFileException(path, again.error());
    }
    lockFile_ = std::move(again);
    LeaveNote(lockFile_.fd());
  }
  if (!StillCurrent(target)) return Replaced(path);
  return std::nullopt;
}

std::string LockHeldReason(std::chrono::milliseconds timeout) {
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%g", static_cast<double>(timeout.count()) / 1000);
  return std::string("another process held the lock for ") + seconds + " s";
}

std::filesystem::path LockFileOf(const Text& path) {
  std::filesystem::path lock = SymlinkTarget(cp1251::ToPath(path));
  lock += ".lock";
  return lock;
}

std::optional<EIniFileException> ReplacementRefusal(const Text& path) {
  const std::filesystem::path target = SymlinkTarget(cp1251::ToPath(path));
  struct stat info {};
  if (Sys().stat(target.c_str(), &info) != 0) return std::nullopt;
  if (S_ISDIR(info.st_mode)) return EIniFileException(path, EISDIR);
  if (!S_ISREG(info.st_mode)) return EIniFileException(path, 0, "the base file is no regular file");
  // A rename needs only the folder's permission: a read-only file must refuse it all the same.
  if (Sys().mayWrite(target.c_str()) != 0) {
    return EIniFileException(path, errno);
  }
  return std::nullopt;
}

namespace {

// The version of the base file at target that a writer may work on, with its own lock where it
// can be had. Sets what lock records; false when deadline passed while another writer held it.
bool TakeVersion(const std::filesystem::path& target, Clock::time_point deadline, int& baseFd,
                 bool& existed, bool& readerLocked, struct stat& version) {
  for (;;) {
    const int fd =
        Sys().open(target.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW, 0);
    if (fd < 0) {
      // Missing, or not to be opened for writing (the write refuses it later): no version lock.
      existed = Sys().stat(target.c_str(), &version) == 0;
      return true;
    }
    struct stat opened {};
    if (Sys().fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
      Sys().close(fd);
      existed = Sys().stat(target.c_str(), &version) == 0;
      return true;
    }
    const Attempt result = WaitFor(fd, deadline, TryVersionLock);
    if (result == Attempt::kBusy) {
      Sys().close(fd);
      return false;
    }
    struct stat named {};
    if (Sys().stat(target.c_str(), &named) == 0 && SameFile(opened, named)) {
      existed = true;
      version = opened;
      readerLocked = result == Attempt::kReadLocked;
      if (result == Attempt::kTaken) {
        baseFd = fd;
      } else {
        Sys().close(fd);
      }
      return true;
    }
    // Replaced while we waited: the lock of the version that went guards nothing.
    UnlockAndClose(fd, result == Attempt::kTaken);
    if (Sys().now() >= deadline) return false;
  }
}

}  // namespace

BaseFileLock LockBaseFile(const Text& path) {
  const std::filesystem::path target = SymlinkTarget(cp1251::ToPath(path));
  struct stat base {};
  const bool exists = Sys().stat(target.c_str(), &base) == 0;
  // A base file still to be made: the lock is for those who may write it once it is there.
  const mode_t baseMode = exists ? base.st_mode : NewFileMode();
  const Clock::time_point deadline = Sys().now() + Sys().timeout;
  const std::filesystem::path lockPath = LockFileOf(path);
  FileLock lockFile =
      FileLock::Acquire(lockPath, LockFileMode(baseMode), exists ? &base : nullptr, deadline);
  switch (lockFile.state()) {
    case FileLock::State::kHeld:
      break;
    case FileLock::State::kTimedOut:
      throw EIniFileException(path, 0, LockHeldReason(Sys().timeout));
    case FileLock::State::kUnavailable:
      if (lockFile.reason()) throw EIniFileException(path, lockFile.error(), lockFile.reason());
      throw EIniFileException(path, lockFile.error());
  }
  // The base file under the lock file's name with one link only (a bind mount): its notes would
  // overwrite the base.
  // Compared with the base file now: the inode of a version replaced meanwhile may be reused.
  struct stat locked {
  }, now{};
  if (Sys().fstat(lockFile.fd(), &locked) == 0 && Sys().stat(target.c_str(), &now) == 0 &&
      SameFile(locked, now)) {
    throw EIniFileException(path, 0, kTheBaseItself);
  }
  BaseFileLock lock(std::move(lockFile));
  lock.lockPath_ = lockPath;
  lock.lockMode_ = LockFileMode(baseMode);
  if (exists) lock.owner_ = base;
  struct stat version {};
  int baseFd = -1;
  if (!TakeVersion(target, deadline, baseFd, lock.existed_, lock.readerLocked_, version)) {
    throw EIniFileException(path, 0, LockHeldReason(Sys().timeout));
  }
  lock.baseFd_ = baseFd;
  lock.generation_ = ForkGeneration();
  if (baseFd >= 0) CloseInChildren(baseFd);
  lock.device_ = version.st_dev;
  lock.inode_ = version.st_ino;
  return lock;
}

}  // namespace lexomat
