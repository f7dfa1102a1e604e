#include "base/lock/lock_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/random.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>
#include <thread>

#include "base/lock/file_lock.h"

namespace lexomat {

namespace {

int Open(const char* path, int flags, mode_t mode) {
  return ::open(path, flags, mode);
}

int Stat(const char* path, struct stat* info) {
  return ::stat(path, info);
}

int Lstat(const char* path, struct stat* info) {
  return ::lstat(path, info);
}

// With the effective ids, as the write itself will be judged.
int MayWrite(const char* path) {
  return ::faccessat(AT_FDCWD, path, W_OK, AT_EACCESS);
}

int RenameNoReplace(const char* from, const char* to) {
  return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

int FcntlLock(int fd, int command, struct flock* range) {
  return ::fcntl(fd, command, range);
}

int InotifyAddWatch(int fd, const char* path, std::uint32_t mask) {
  return ::inotify_add_watch(fd, path, mask);
}

void Sleep(std::chrono::milliseconds duration) {
  std::this_thread::sleep_for(duration);
}

// Stopped or traced (state T or t) counts as not running, as does a process this one cannot see.
bool Runs(pid_t process) {
  const std::string stat = "/proc/" + std::to_string(process) + "/stat";
  const int fd = ::open(stat.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char text[512];
  const ssize_t n = ::read(fd, text, sizeof text);
  ::close(fd);
  if (n <= 0) return false;
  // The state follows the last ")", which ends the command's name, whatever that name holds.
  const std::string_view line(text, static_cast<std::size_t>(n));
  const std::size_t end = line.rfind(')');
  if (end == std::string_view::npos || end + 2 >= line.size()) return false;
  return line[end + 2] != 'T' && line[end + 2] != 't';
}

// Only "no such process" is gone: one that this process may not signal still runs.
bool Gone(pid_t process) {
  return ::kill(process, 0) != 0 && errno == ESRCH;
}

// 64 bits from the kernel's generator; where that fails (a kernel without getrandom), from the
// clock and a counter: still a fresh name, if one that others could guess.
std::uint64_t Random() {
  std::uint64_t value = 0;
  if (::getrandom(&value, sizeof value, 0) == static_cast<ssize_t>(sizeof value)) return value;
  static std::atomic<std::uint64_t> counter{0};
  return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
         (++counter << 48);
}

}  // namespace

const LockSystem& SystemCalls() {
  static const LockSystem calls{
      .open = Open,
      .close = ::close,
      .fstat = ::fstat,
      .stat = Stat,
      .lstat = Lstat,
      .readlink = ::readlink,
      .mayWrite = MayWrite,
      .read = ::read,
      .pread = ::pread,
      .pwrite = ::pwrite,
      .writev = ::writev,
      .ftruncate = ::ftruncate,
      .fsync = ::fsync,
      .fchmod = ::fchmod,
      .fchown = ::fchown,
      .rename = std::rename,
      .renameNoReplace = RenameNoReplace,
      .link = ::link,
      .unlink = ::unlink,
      .openFolder = ::opendir,
      .readFolder = ::readdir,
      .closeFolder = ::closedir,
      .umask = ::umask,
      .flock = ::flock,
      .fcntlLock = FcntlLock,
      .inotifyInit = ::inotify_init1,
      .inotifyAddWatch = InotifyAddWatch,
      .poll = ::poll,
      .sleep = Sleep,
      .runs = Runs,
      .gone = Gone,
      .random = Random,
      .now = std::chrono::steady_clock::now,
      .timeout = kBaseLockTimeout,
  };
  return calls;
}

LockSystem& LockSystemInUse() {
  static LockSystem calls = SystemCalls();
  return calls;
}

}  // namespace lexomat
