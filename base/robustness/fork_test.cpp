// A child forked while the parent writes, from another thread than the writer's, holds none of
// the parent's locks: the parent's next write does not wait for it. The child can write the base
// itself, with a bot of its own and with the bot that the parent's thread was using, whose
// unfinished operation it drops rather than joins. A lock-holding parent that is killed leaves
// no lock behind in a child it forked, which lives on.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "base/ini_file.h"
#include "base/lock/file_lock.h"
#include "base/robustness/base_file_format.h"
#include "base/robustness/bot_on.h"
#include "base/robustness/child_process.h"
#include "base/testing/file_bytes.h"
#include "base/testing/lock_system_replaced.h"
#include "base/testing/test_folder.h"
#include "base/vbot.h"
#include "base/vdataforbase.h"
#include "gtest/gtest.h"

using namespace lexomat;

namespace fs = std::filesystem;
using std::chrono::steady_clock;

namespace {

// A flag one thread waits for and another raises.
class Signal {
 public:
  void Raise() {
    const std::scoped_lock lock(mutex_);
    raised_ = true;
    changed_.notify_all();
  }
  void Await() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return raised_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool raised_ = false;
};

TEST(Fork, AChildForkedMidWriteHoldsNoLockAndWritesItself) {
  TestFolder folder;
  const fs::path base = folder / "123.ini";
  WriteFileBytes(base, "");
  const auto shared = BotOn(base);
  Signal locked, release;
  // The parent's writer, paused inside its operation with both locks held.
  std::thread writer([&] {
    shared->base->ini->Run(IniFile::Access::kChange, [&] {
      shared->AddVoprosOtvet(Text("parent"), Text("1"));
      locked.Raise();
      release.Await();
    });
  });
  locked.Await();
  StartGate go;
  Child child([&]() -> std::string {
    go.Pass();
    std::string report;
    if (BotOn(base)->AddVoprosOtvet(Text("child"), Text("2")) != 1) report += "own bot refused; ";
    if (shared->AddVoprosOtvet(Text("child too"), Text("3")) != 1) report += "shared bot refused; ";
    return report;
  });
  release.Raise();
  writer.join();

  // The child still runs, holding copies of everything the parent had open at the fork.
  LockSystemReplaced system;
  system.CountWaits();
  EXPECT_EQ(BotOn(base)->AddVoprosOtvet(Text("parent again"), Text("4")), 1);
  EXPECT_EQ(LockSystemReplaced::Waits(), 0) << "waited for the child";
  EXPECT_TRUE(child.Running());

  go.Open();
  const ChildOutcome outcome = child.Wait();
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.output, "");
  EXPECT_EQ(StoredQuestions(base),
            (std::set<std::string>{"parent", "parent again", "child", "child too"}));
}

TEST(Fork, AKilledHoldersChildKeepsNoLock) {
  TestFolder folder;
  const fs::path base = folder / "123.ini";
  WriteFileBytes(base, "");
  Child holder([&]() -> std::string {
    const BaseFileLock lock = LockBaseFile(Text(base.string()));
    const pid_t child = ::fork();
    if (child == 0) {
      for (;;) ::pause();
    }
    char pid[12];
    std::snprintf(pid, sizeof pid, "%11d", static_cast<int>(child));
    ReportToParent(pid);
    for (;;) ::pause();
  });
  const pid_t child = static_cast<pid_t>(std::atoi(holder.Read(11).c_str()));
  ASSERT_GT(child, 0);
  ::kill(holder.pid(), SIGKILL);
  // Dead, its descriptors closed, but not reaped: its child holds the pipe to this process open.
  siginfo_t ended{};
  ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(holder.pid()), &ended, WEXITED | WNOWAIT), 0);

  // Neither lock lives on in the child's copies of the holder's descriptors.
  // The system lets go of a dead process's locks a moment after its end is seen.
  const int lockFile = ::open((folder / "123.ini.lock").c_str(), O_RDWR | O_CLOEXEC);
  const int version = ::open(base.c_str(), O_RDWR | O_CLOEXEC);
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  bool lockFileFree = false, versionFree = false;
  for (int tries = 0; tries < 2000 && !(lockFileFree && versionFree); ++tries) {
    if (!lockFileFree) lockFileFree = ::flock(lockFile, LOCK_EX | LOCK_NB) == 0;
    if (!versionFree) versionFree = ::fcntl(version, F_OFD_SETLK, &whole) == 0;
    if (!(lockFileFree && versionFree)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(lockFileFree) << "the child kept the lock file's lock";
  EXPECT_TRUE(versionFree) << "the child kept the base file's own lock";
  ::close(lockFile);
  ::close(version);
  ::kill(child, SIGKILL);
  holder.Wait();
}

}  // namespace
