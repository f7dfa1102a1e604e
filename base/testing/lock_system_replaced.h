// Test support: the lock's system table (base/lock/lock_system.h) with calls of the test's own,
// for the scope of one object, and the system's own again after it.
#pragma once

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

 private:
  LockSystem saved_;
};

}  // namespace lexomat
