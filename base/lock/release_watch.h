// Waiting for another process to let go of a lock without polling in growing sleeps: the waiter
// sleeps in the kernel until a holder closes the locked file (the base's writers unlock and then
// close), so the first waiter to wake after a release competes with newcomers on equal terms.
#pragma once

#include <chrono>

namespace lexomat {

class ReleaseWatch {
 public:
  // Watches the file open at fd for closes by writers. Where the system gives no watch (no
  // inotify, its limits reached) Wait falls back to short fixed sleeps.
  explicit ReleaseWatch(int fd);
  ~ReleaseWatch();
  ReleaseWatch(const ReleaseWatch&) = delete;
  ReleaseWatch& operator=(const ReleaseWatch&) = delete;

  // Returns when a writer closed the file since the last Wait (or the watch began), after a short
  // while at most (a killed holder's lock may go a moment after its close is seen), or at
  // deadline, whichever comes first. Never raises.
  void Wait(std::chrono::steady_clock::time_point deadline);

 private:
  int inotify_;
};

}  // namespace lexomat
