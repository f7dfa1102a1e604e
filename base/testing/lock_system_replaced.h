// Test support: the lock's system table (base/lock/lock_system.h) with calls of the test's own,
// for the scope of one object, and the system's own again after it.
#pragma once

#include <atomic>
#include <chrono>

#include "base/lock/lock_system.h"

namespace lexomat {

class LockSystemReplaced {
 public:
  LockSystemReplaced() : saved_(LockSystemInUse()) {}
  ~LockSystemReplaced() { LockSystemInUse() = saved_; }
  LockSystemReplaced(const LockSystemReplaced&) = delete;
  LockSystemReplaced& operator=(const LockSystemReplaced&) = delete;

  // The table in use, to change.
  LockSystem& calls() { return LockSystemInUse(); }

  // From now on counts every wait for a lock (each poll of a watch, each sleep without one) in
  // this process, and lets it pass at once: a test asks Waits() whether anything waited.
  void CountWaits() {
    waits() = 0;
    calls().poll = [](pollfd*, nfds_t, int) { return ++waits(), 0; };
    calls().sleep = [](std::chrono::milliseconds) { ++waits(); };
  }
  static int Waits() { return waits(); }

 private:
  static std::atomic<int>& waits() {
    static std::atomic<int> count{0};
    return count;
  }
  LockSystem saved_;
};

}  // namespace lexomat
