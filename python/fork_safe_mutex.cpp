#include "python/fork_safe_mutex.h"

#include <pthread.h>

#include <memory>

namespace {

// Counts the forks this process came through; a mutex made in an earlier generation may have
// been copied locked by a thread that does not exist here.
std::atomic<std::uint64_t> forks{0};

// Serialises the renewal of one stale mutex among the child's own threads.
std::mutex renewal;

void AfterForkInChild() {
  // The child has one thread now: no one else can hold or wait for these.
  std::construct_at(&renewal);
  forks.fetch_add(1, std::memory_order_release);
}

const bool registered = [] {
  pthread_atfork(nullptr, nullptr, AfterForkInChild);
  return true;
}();

}  // namespace

ForkSafeMutex::ForkSafeMutex() : generation_(forks.load(std::memory_order_acquire)) {
  (void)registered;
}

std::mutex& ForkSafeMutex::Current() {
  const std::uint64_t now = forks.load(std::memory_order_acquire);
  if (generation_.load(std::memory_order_acquire) == now) return mutex_;
  std::scoped_lock lock(renewal);
  if (generation_.load(std::memory_order_relaxed) != now) {
    // Whatever state the parent's threads left it in, no thread of this process owns it.
    // libstdc++'s mutex has a trivial destructor, so making it anew in place is sound.
    std::construct_at(&mutex_);
    generation_.store(now, std::memory_order_release);
  }
  return mutex_;
}
