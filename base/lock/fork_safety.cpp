#include "base/lock/fork_safety.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include "base/lock/lock_system.h"

namespace lexomat {

namespace {

// Held across fork() by the prepare handler, so the child's copy of the list is never torn.
std::mutex listMutex;
std::vector<int>* heldDescriptors = nullptr;  // made at load time, never destroyed
std::atomic<std::uint64_t> generation{1};

void BeforeFork() {
  listMutex.lock();
}

void AfterForkInParent() {
  listMutex.unlock();
}

// Only the forking thread runs in the child: no allocation here, closing is async-signal-safe.
// The lock's table is made by then: whoever listed a descriptor took a lock through it.
void AfterForkInChild() {
  if (heldDescriptors) {
    for (int fd : *heldDescriptors) LockSystemInUse().close(fd);
    heldDescriptors->clear();
  }
  generation.fetch_add(1, std::memory_order_relaxed);
  listMutex.unlock();
}

// Registers the handlers when the library is loaded, before any lock can be taken.
[[maybe_unused]] const bool registered = [] {
  heldDescriptors = new std::vector<int>();
  heldDescriptors->reserve(16);
  return ::pthread_atfork(BeforeFork, AfterForkInParent, AfterForkInChild) == 0;
}();

}  // namespace

void CloseInChildren(int fd) {
  const std::scoped_lock lock(listMutex);
  if (!heldDescriptors) return;
  try {
    heldDescriptors->push_back(fd);
  } catch (...) {
    // Out of memory: the child keeps this one copy, as before; the lock itself still works.
  }
}

void StopClosingInChildren(int fd) {
  const std::scoped_lock lock(listMutex);
  if (!heldDescriptors) return;
  const auto at = std::find(heldDescriptors->begin(), heldDescriptors->end(), fd);
  if (at != heldDescriptors->end()) heldDescriptors->erase(at);
}

std::uint64_t ForkGeneration() {
  return generation.load(std::memory_order_relaxed);
}

}  // namespace lexomat
