#include "base/lock/file_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "base/ini_file.h"
#include "base/testing/lock_system_replaced.h"
#include "base/testing/test_folder.h"

using namespace lexomat;

namespace fs = std::filesystem;

namespace {

using State = FileLock::State;
constexpr std::chrono::milliseconds kShort{100};

FileLock AcquireShort(const fs::path& lockPath) {
  return FileLock::Acquire(lockPath, 0600, nullptr, kShort);
}

mode_t ModeOf(const fs::path& path) {
  struct stat info {};
  ::lstat(path.c_str(), &info);
  return info.st_mode & 07777;
}

TEST(FileLock, IsExclusiveUntilReleased) {
  TestFolder folder;
  const fs::path lockPath = folder / "base.ini.lock";
  {
    const FileLock first = AcquireShort(lockPath);
    EXPECT_EQ(first.state(), State::kHeld);
    EXPECT_TRUE(fs::exists(lockPath));
    EXPECT_EQ(AcquireShort(lockPath).state(), State::kTimedOut);
  }
  EXPECT_EQ(AcquireShort(lockPath).state(), State::kHeld);
  // The lock file stays for the next holder.
  EXPECT_TRUE(fs::exists(lockPath));
}

TEST(FileLock, WithoutAFolderThereIsNoLockFile) {
  TestFolder folder;
  EXPECT_EQ(AcquireShort(folder / "missing" / "base.ini.lock").state(), State::kUnavailable);
}

TEST(FileLock, LockFileLiesBesideTheSymbolicLinksTarget) {
  TestFolder folder;
  fs::create_directory(folder / "data");
  fs::create_symlink("data/real.ini", folder / "base.ini");
  EXPECT_EQ(LockFileOf(folder.File("base.ini")), folder / "data" / "real.ini.lock");
  EXPECT_EQ(LockFileOf(folder.File("plain.ini")), folder / "plain.ini.lock");
  // A target longer than a first read of it takes.
  const std::string longName(200, 'd');
  fs::create_directories(folder / longName / longName);
  const fs::path deep = folder / longName / longName / "real.ini";
  fs::create_symlink(deep, folder / "deep.ini");
  EXPECT_EQ(LockFileOf(folder.File("deep.ini")), deep.string() + ".lock");
}

// Sets the umask for the test's duration.
class Umask {
 public:
  explicit Umask(mode_t mask) : old_(::umask(mask)) {}
  ~Umask() { ::umask(old_); }

 private:
  mode_t old_;
};

TEST(LockBaseFile, ANewLockFileMayBeOpenedByExactlyThoseWhoMayWriteTheBase) {
  const Umask mask(022);  // would narrow 0666 to 0644, were it not set exactly
  const struct {
    mode_t base;
    mode_t lock;
  } modes[] = {{0644, 0600}, {0664, 0660}, {0666, 0666}, {0600, 0600}, {0620, 0660}, {0646, 0606}};
  for (const auto& m : modes) {
    SCOPED_TRACE(m.base);
    TestFolder folder;
    const Text base = folder.File("base.ini");
    WriteFileBytes(cp1251::ToPath(base), "");
    ASSERT_EQ(::chmod(cp1251::ToPath(base).c_str(), m.base), 0);
    { const BaseFileLock lock = LockBaseFile(base); }
    EXPECT_EQ(ModeOf(folder / "base.ini.lock"), m.lock);
  }
  // A base still to be made is the umask's 0644: only its owner will write it.
  TestFolder folder;
  { const BaseFileLock lock = LockBaseFile(folder.File("base.ini")); }
  EXPECT_EQ(ModeOf(folder / "base.ini.lock"), 0600u);
}

TEST(LockBaseFile, AnExistingLockFileKeepsItsMode) {
  TestFolder folder;
  const Text base = folder.File("base.ini");
  WriteFileBytes(cp1251::ToPath(base), "");
  WriteFileBytes(folder / "base.ini.lock", "");
  ::chmod((folder / "base.ini.lock").c_str(), 0640);
  { const BaseFileLock lock = LockBaseFile(base); }
  EXPECT_EQ(ModeOf(folder / "base.ini.lock"), 0640u);
}

TEST(LockBaseFile, RaisesWhenTheLockIsNotHeld) {
  TestFolder folder;
  const Text base = folder.File("base.ini");
  fs::create_directory(folder / "base.ini.lock");
  EXPECT_EQ(IniFailure([&] { LockBaseFile(base); }), "Unable to write to " + base.str());
}

// Virtual time for the lock's waits: the clock moves only when a wait would sleep, by what it
// would sleep, so that a wait of seconds passes at once and is measured exactly.
std::atomic<long long> virtualMs{1'000'000};

std::chrono::steady_clock::time_point VirtualNow() {
  return std::chrono::steady_clock::time_point(std::chrono::milliseconds(virtualMs.load()));
}

int PollPassingTime(pollfd*, nfds_t, int ms) {
  virtualMs += ms;
  return 0;
}

void SleepPassingTime(std::chrono::milliseconds duration) {
  virtualMs += duration.count();
}

std::atomic<bool> waitersRun{true};

bool WaitersRun(pid_t) {
  return waitersRun;
}

// A lock of another open file on the lock file at path, as another process would hold it.
class ForeignLock {
 public:
  ForeignLock(const fs::path& path, short type, off_t start, off_t length)
      : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = start;
    range.l_len = length;
    EXPECT_EQ(::fcntl(fd_, F_OFD_SETLK, &range), 0);
  }
  ~ForeignLock() { ::close(fd_); }

 private:
  int fd_;
};

std::chrono::milliseconds VirtualArrival(std::chrono::milliseconds ago) {
  return std::chrono::milliseconds(virtualMs.load()) - ago;
}

TEST(LockQueue, OnlyAWaiterThatMayTakeItsTurnIsWaitedFor) {
  using std::chrono::milliseconds;
  const milliseconds timeout{5000};
  const struct {
    const char* label;
    bool runs;
    std::function<off_t()> start;  // of the squatting lock
    short type;
    off_t length;
    milliseconds waited;  // by a newcomer on a free lock
  } squatters[] = {
      {"a waiter that runs but does not take its turn", true,
       [] { return QueuePlace(VirtualArrival(milliseconds(1)), ::getpid()); }, F_RDLCK, 1,
       timeout / 2},
      {"a stopped waiter", false,
       [] { return QueuePlace(VirtualArrival(milliseconds(1)), ::getpid()); }, F_RDLCK, 1,
       milliseconds(0)},
      {"a place older than the longest wait", true,
       [=] { return QueuePlace(VirtualArrival(timeout + milliseconds(1)), ::getpid()); }, F_RDLCK,
       1, milliseconds(0)},
      {"a read lock over the whole file", true, [] { return off_t{0}; }, F_RDLCK, 0,
       milliseconds(0)},
      {"a write lock over the queue, where no place can be taken", true, [] { return kQueueStart; },
       F_WRLCK, off_t{1} << 50, milliseconds(0)},
      {"a two-byte lock where a place would be", true,
       [] { return QueuePlace(VirtualArrival(milliseconds(1)), ::getpid()); }, F_RDLCK, 2,
       milliseconds(0)},
  };
  for (const auto& squatter : squatters) {
    SCOPED_TRACE(squatter.label);
    TestFolder folder;
    const fs::path lockPath = folder / "base.ini.lock";
    LockSystemReplaced system;
    system.calls().now = VirtualNow;
    system.calls().poll = PollPassingTime;
    system.calls().sleep = SleepPassingTime;
    system.calls().runs = WaitersRun;
    system.calls().timeout = timeout;
    waitersRun = squatter.runs;
    const ForeignLock squatting(lockPath, squatter.type, squatter.start(), squatter.length);

    const long long start = virtualMs;
    const FileLock lock = FileLock::Acquire(lockPath, 0600, nullptr, timeout);
    EXPECT_EQ(lock.state(), State::kHeld);
    // Half the wait, to the tick of the sleep that crosses it.
    EXPECT_GE(virtualMs - start, squatter.waited.count());
    EXPECT_LE(virtualMs - start, squatter.waited.count() + 10);
  }
}

// A holder in this process, let go by the wait that passes the given virtual time.
std::optional<FileLock> virtualHolder;
long long releaseAtMs = 0;

int PollReleasingTheHolder(pollfd* fds, nfds_t count, int ms) {
  PollPassingTime(fds, count, ms);
  if (virtualMs >= releaseAtMs) virtualHolder.reset();
  return 0;
}

bool IsQueuePlace(int command, const struct flock* range) {
  return command == F_OFD_SETLK && range->l_type == F_RDLCK && range->l_start >= kQueueStart;
}

TEST(LockQueue, AWaiterWithoutAPlaceInTheQueueWaitsUnqueued) {
  using std::chrono::milliseconds;
  static int refusedPlaces = 0;
  static int refusal = 0;
  for (const int error : {ENOLCK, EAGAIN, EINTR}) {
    SCOPED_TRACE(std::strerror(error));
    TestFolder folder;
    const fs::path lockPath = folder / "base.ini.lock";
    LockSystemReplaced system;
    system.calls().now = VirtualNow;
    system.calls().sleep = SleepPassingTime;
    system.calls().timeout = milliseconds(5000);
    virtualHolder.emplace(FileLock::Acquire(lockPath, 0600, nullptr, kShort));
    ASSERT_EQ(virtualHolder->state(), State::kHeld);
    refusedPlaces = 0;
    refusal = error;
    system.calls().fcntlLock = [](int fd, int command, struct flock* range) {
      if (IsQueuePlace(command, range)) return ++refusedPlaces, errno = refusal, -1;
      return ::fcntl(fd, command, range);
    };
    system.calls().poll = PollReleasingTheHolder;
    const long long start = virtualMs;
    releaseAtMs = start + 100;

    const FileLock lock = FileLock::Acquire(lockPath, 0600, nullptr, milliseconds(5000));
    EXPECT_EQ(lock.state(), State::kHeld);
    EXPECT_EQ(refusedPlaces, 1);
    // Taken at the first try after the release, not at half the wait.
    EXPECT_GE(virtualMs - start, 100);
    EXPECT_LE(virtualMs - start, 110);
    virtualHolder.reset();
  }
}

// Counts a wait and wakes whoever waits for one.
void TellWaited(std::atomic<int>& waited) {
  ++waited;
  waited.notify_all();
}

// The inotify descriptor made for a watch, until it is closed.
std::atomic<int> inotifyFd{-1};

TEST(LockQueue, AWaiterIsWokenByTheRelease) {
  const struct {
    const char* label;
    bool watches;
    void (*fault)(LockSystem&);
  } ways[] = {
      {"with a watch", true, [](LockSystem&) {}},
      {"no inotify to be had (EMFILE)", false,
       [](LockSystem& s) { s.inotifyInit = [](int) { return errno = EMFILE, -1; }; }},
      {"the watches' limit reached (ENOSPC)", false,
       [](LockSystem& s) {
         s.inotifyInit = [](int flags) { return inotifyFd = ::inotify_init1(flags); };
         s.inotifyAddWatch = [](int, const char*, std::uint32_t) { return errno = ENOSPC, -1; };
         s.close = [](int fd) {
           if (fd == inotifyFd) inotifyFd = -1;
           return ::close(fd);
         };
       }},
  };
  for (const auto& way : ways) {
    const bool watches = way.watches;
    SCOPED_TRACE(way.label);
    inotifyFd = -1;
    TestFolder folder;
    const fs::path lockPath = folder / "base.ini.lock";
    LockSystemReplaced system;
    static std::atomic<int> polls, wakes, sleeps, waited;
    polls = wakes = sleeps = waited = 0;
    // A poll that only the release ends: a wake that comes is the watch's.
    system.calls().poll = [](pollfd* fds, nfds_t count, int) {
      ++polls;
      TellWaited(waited);
      const int ready = ::poll(fds, count, 10'000);
      if (ready > 0) ++wakes;
      return ready;
    };
    system.calls().sleep = [](std::chrono::milliseconds duration) {
      ++sleeps;
      TellWaited(waited);
      std::this_thread::sleep_for(duration);
    };
    way.fault(system.calls());
    std::optional<FileLock> holder = FileLock::Acquire(lockPath, 0600, nullptr, kShort);
    std::atomic<bool> held{false};
    std::thread waiter([&] {
      held = FileLock::Acquire(lockPath, 0600, nullptr, std::chrono::seconds(20)).state() ==
             State::kHeld;
      TellWaited(waited);  // also when it never waited, so that the test goes on
    });
    // The holder lets go once the waiter waits.
    waited.wait(0);
    holder.reset();
    waiter.join();
    EXPECT_TRUE(held);
    EXPECT_EQ(wakes, watches ? 1 : 0);
    if (!watches) {
      EXPECT_GT(sleeps, 0);
    }
    EXPECT_EQ(inotifyFd, -1) << "the watch's descriptor left open";
  }
}

TEST(FileLock, ALockFileRemovedWhileItIsLockedIsLetGoForTheOneAtThePath) {
  TestFolder folder;
  const fs::path lockPath = folder / "base.ini.lock";
  LockSystemReplaced system;
  static fs::path removed;
  removed = lockPath;
  static std::atomic<int> flocks{0};
  flocks = 0;
  // The lock file goes between its open and its lock, once.
  system.calls().flock = [](int fd, int operation) {
    const int result = ::flock(fd, operation);
    if (result == 0 && (operation & LOCK_EX) && flocks++ == 0) ::unlink(removed.c_str());
    return result;
  };
  const FileLock lock = AcquireShort(lockPath);
  ASSERT_EQ(lock.state(), State::kHeld);
  struct stat held {
  }, named{};
  ASSERT_EQ(::fstat(lock.fd(), &held), 0);
  ASSERT_EQ(::lstat(lockPath.c_str(), &named), 0);
  EXPECT_EQ(held.st_ino, named.st_ino);
  EXPECT_EQ(flocks, 2);
}

bool IsLockFile(const char* path) {
  return std::string_view(path).ends_with(".lock");
}

TEST(LockBaseFile, FaultsOfTheSystemsLocksAndOfTheLockFile) {
  const struct {
    const char* label;
    std::function<void(LockSystem&)> fault;
    std::string failure;  // of adding a line, "" when it is written
  } faults[] = {
      {"no locks to be had (ENOLCK)",
       [](LockSystem& s) { s.flock = [](int, int) { return errno = ENOLCK, -1; }; },
       "No locks available"},
      {"no open file's locks (EINVAL)",
       [](LockSystem& s) {
         s.fcntlLock = [](int, int, struct flock*) { return errno = EINVAL, -1; };
       },
       ""},
      {"the lock file may not be opened (EACCES)",
       [](LockSystem& s) {
         s.open = [](const char* path, int flags, mode_t mode) {
           return IsLockFile(path) ? (errno = EACCES, -1) : ::open(path, flags, mode);
         };
       },
       "Permission denied"},
      {"no room for a new lock file (ENOSPC)",
       [](LockSystem& s) {
         s.open = [](const char* path, int flags, mode_t mode) {
           return IsLockFile(path) && (flags & O_CREAT) ? (errno = ENOSPC, -1)
                                                        : ::open(path, flags, mode);
         };
       },
       "No space left on device"},
      {"the lock file cannot be looked at",
       [](LockSystem& s) { s.fstat = [](int, struct stat*) { return errno = EIO, -1; }; },
       "Input/output error"},
      {"the lock file cannot be read",
       [](LockSystem& s) {
         s.pread = [](int, void*, std::size_t, off_t) -> ssize_t { return errno = EIO, -1; };
       },
       "Input/output error"},
  };
  for (const auto& f : faults) {
    SCOPED_TRACE(f.label);
    TestFolder folder;
    const Text base = folder.File("base.ini");
    WriteFileBytes(cp1251::ToPath(base), "[a]\r\n");
    LockSystemReplaced system;
    f.fault(system.calls());
    IniFile ini(base);
    std::string failure;
    try {
      ini.WriteString(Text("a"), Text("k"), Text("v"));
    } catch (const EIniFileException& e) {
      failure = e.Reason();
    }
    EXPECT_EQ(failure, f.failure);
    EXPECT_EQ(FileBytes(cp1251::ToPath(base)), f.failure.empty() ? "[a]\r\nk=v\r\n" : "[a]\r\n");
  }
}

}  // namespace
