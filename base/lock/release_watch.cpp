#include "base/lock/release_watch.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "base/lock/lock_system.h"

namespace lexomat {

namespace {

// The longest sleep between two tries: it bounds the wait on a release whose close came first.
constexpr std::chrono::milliseconds kLongestSleep{10};
// The sleep between tries where no watch could be had.
constexpr std::chrono::milliseconds kSleepWithoutWatch{2};

int WatchCloses(int fd) {
  const int inotify = LockSystemInUse().inotifyInit(IN_NONBLOCK | IN_CLOEXEC);
  if (inotify < 0) return -1;
  // The descriptor's own link names exactly the open file, whatever its path names meanwhile.
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (LockSystemInUse().inotifyAddWatch(inotify, self.c_str(), IN_CLOSE_WRITE) < 0) {
    LockSystemInUse().close(inotify);
    return -1;
  }
  return inotify;
}

void Drain(int inotify) {
  alignas(inotify_event) char events[4096];
  while (LockSystemInUse().read(inotify, events, sizeof events) > 0) {
  }
}

}  // namespace

ReleaseWatch::ReleaseWatch(int fd) : inotify_(WatchCloses(fd)) {}

ReleaseWatch::~ReleaseWatch() {
  if (inotify_ >= 0) LockSystemInUse().close(inotify_);
}

void ReleaseWatch::Wait(std::chrono::steady_clock::time_point deadline) {
  const LockSystem& system = LockSystemInUse();
  const auto left = deadline - system.now();
  if (left <= std::chrono::steady_clock::duration::zero()) return;
  if (inotify_ < 0) {
    system.sleep(std::min(std::chrono::ceil<std::chrono::milliseconds>(left), kSleepWithoutWatch));
    return;
  }
  const auto sleep = std::min<std::chrono::steady_clock::duration>(left, kLongestSleep);
  // Rounded up, so that a wait never ends just before its deadline and spins.
  const int ms = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(sleep).count());
  pollfd watched{inotify_, POLLIN, 0};
  if (system.poll(&watched, 1, ms) > 0) Drain(inotify_);
}

}  // namespace lexomat
