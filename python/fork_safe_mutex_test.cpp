// ForkSafeMutex: a child forked while another thread of the parent holds the mutex finds it free.
#include "python/fork_safe_mutex.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

TEST(ForkSafeMutex, AChildFindsItFreeThoughAParentsThreadHeldItAtTheFork) {
  ForkSafeMutex guarded;
  std::mutex m;
  std::condition_variable changed;
  bool held = false, release = false;
  std::thread holder([&] {
    std::lock_guard own(guarded);
    std::unique_lock lock(m);
    held = true;
    changed.notify_all();
    changed.wait(lock, [&] { return release; });
  });
  {
    std::unique_lock lock(m);
    changed.wait(lock, [&] { return held; });
  }
  const pid_t child = ::fork();
  if (child == 0) {
    // A plain mutex would be locked here by a thread the child does not have.
    const bool free = guarded.try_lock();
    if (free) guarded.unlock();
    ::_exit(free ? 0 : 1);
  }
  {
    std::lock_guard lock(m);
    release = true;
  }
  changed.notify_all();
  holder.join();
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // The parent's own mutex is the one it had, free again.
  EXPECT_TRUE(guarded.try_lock());
  guarded.unlock();
}

}  // namespace
