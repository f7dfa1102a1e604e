// A child forked while the parent writes, from another thread than the writer's, holds none of
// the parent's locks: the parent's next write does not wait for it. The child can write the base
// itself, with a bot of its own and with the bot that the parent's thread was using, whose
// unfinished operation it drops rather than joins.
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "base/ini_file.h"
#include "base/robustness/base_file_format.h"
#include "base/robustness/child_process.h"
#include "base/testing/file_bytes.h"
#include "base/testing/test_folder.h"
#include "base/vbot.h"
#include "base/vdataforbase.h"
#include "gtest/gtest.h"

using namespace lexomat;

namespace fs = std::filesystem;
using std::chrono::steady_clock;

namespace {

std::unique_ptr<vBot> BotOn(const fs::path& path) {
  auto bot = std::make_unique<vBot>();
  bot->base = std::make_unique<vDataForBase>(Text(path.string()));
  return bot;
}

std::set<std::string> StoredQuestions(const fs::path& base) {
  std::set<std::string> stored;
  for (const BaseEntry& entry : BaseEntries(FileBytes(base))) stored.insert(entry.question);
  return stored;
}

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
  const auto start = steady_clock::now();
  EXPECT_EQ(BotOn(base)->AddVoprosOtvet(Text("parent again"), Text("4")), 1);
  EXPECT_LT(steady_clock::now() - start, std::chrono::seconds(1)) << "waited for the child";
  EXPECT_TRUE(child.Running());

  go.Open();
  const ChildOutcome outcome = child.Wait();
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.output, "");
  EXPECT_EQ(StoredQuestions(base),
            (std::set<std::string>{"parent", "parent again", "child", "child too"}));
}

}  // namespace
