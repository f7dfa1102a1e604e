// The mutex of an object the module holds, safe across fork(): a child finds it unlocked even
// when another thread of the parent held it at the fork, where a plain mutex would stay locked
// in the child for ever.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

class ForkSafeMutex {
 public:
  ForkSafeMutex();
  ForkSafeMutex(const ForkSafeMutex&) = delete;
  ForkSafeMutex& operator=(const ForkSafeMutex&) = delete;

  void lock() { Current().lock(); }
  bool try_lock() { return Current().try_lock(); }
  void unlock() { mutex_.unlock(); }

 private:
  // The mutex, made afresh first when a fork happened since it was last made.
  std::mutex& Current();

  std::mutex mutex_;
  std::atomic<std::uint64_t> generation_;
};
