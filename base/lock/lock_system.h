// The system as the lock and the atomic write see it: every call they make, the clock they read
// and the longest wait, in one table (as SQLite's VFS is one). The system's own serve; a test
// puts its own in place to make any call fail, to plant files at the names to come, or to let
// time pass at once, so that each branch is reached by a fault, not by the machine's state.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>

#include <chrono>
#include <cstdint>

namespace lexomat {

struct LockSystem {
  // Files and their names.
  int (*open)(const char* path, int flags, mode_t mode);
  int (*close)(int fd);
  int (*fstat)(int fd, struct stat* info);
  int (*stat)(const char* path, struct stat* info);   // follows links
  int (*lstat)(const char* path, struct stat* info);  // does not
  ssize_t (*readlink)(const char* path, char* target, std::size_t size);
  int (*mayWrite)(const char* path);                        // 0, or -1 with errno (faccessat W_OK)
  ssize_t (*read)(int fd, void* bytes, std::size_t count);  // a watch's events, the umask
  ssize_t (*pread)(int fd, void* bytes, std::size_t count, off_t offset);
  ssize_t (*pwrite)(int fd, const void* bytes, std::size_t count, off_t offset);
  ssize_t (*writev)(int fd, const iovec* vectors, int count);  // the temporary file's content
  int (*ftruncate)(int fd, off_t length);
  int (*fsync)(int fd);  // of the temporary file, then of the folder
  int (*fchmod)(int fd, mode_t mode);
  int (*fchown)(int fd, uid_t owner, gid_t group);
  int (*rename)(const char* from, const char* to);
  int (*renameNoReplace)(const char* from, const char* to);  // renameat2 RENAME_NOREPLACE
  int (*link)(const char* from, const char* to);
  int (*unlink)(const char* path);
  // The folder's names, where a killed writer's temporary files are looked for: opendir,
  // readdir (nullptr at the end or on an error), closedir.
  DIR* (*openFolder)(const char* path);
  dirent* (*readFolder)(DIR* folder);
  int (*closeFolder)(DIR* folder);
  // The process's umask, set to mask (umask): read so only where /proc does not tell it.
  mode_t (*umask)(mode_t mask);

  // Locks: flock, and fcntl with F_OFD_SETLK or F_OFD_GETLK.
  int (*flock)(int fd, int operation);
  int (*fcntlLock)(int fd, int command, struct flock* range);

  // Waiting for a release: inotify_init1, inotify_add_watch, poll, and a plain sleep where no
  // watch can be had.
  int (*inotifyInit)(int flags);
  int (*inotifyAddWatch)(int fd, const char* path, std::uint32_t mask);
  int (*poll)(struct pollfd* fds, nfds_t count, int timeoutMs);
  void (*sleep)(std::chrono::milliseconds duration);

  // Other processes: whether one runs (neither gone nor stopped), as a waiter in the queue must;
  // whether one is gone (kill with no signal finds none), as the writer of a note or of a
  // temporary file must be before what it left counts as left behind.
  bool (*runs)(pid_t process);
  bool (*gone)(pid_t process);

  // 64 random bits, for the temporary files' names.
  std::uint64_t (*random)();

  // The clock of every wait, and the longest wait for the lock.
  std::chrono::steady_clock::time_point (*now)();
  std::chrono::milliseconds timeout;
};

// The table in use. A test may change it while no lock is taken or written and must restore it.
LockSystem& LockSystemInUse();

// The system's own table.
const LockSystem& SystemCalls();

}  // namespace lexomat
