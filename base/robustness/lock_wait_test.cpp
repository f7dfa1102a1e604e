// Waiting writers take the lock in the order they came, so that one who waits long is not beaten
// by newcomers release after release; a waiter that is stopped while it waits holds the others
// up for half of their wait at most, never into a failure.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "base/robustness/base_file_format.h"
#include "base/robustness/child_process.h"
#include "base/robustness/lock_holder.h"
#include "base/testing/file_bytes.h"
#include "base/testing/test_folder.h"
#include "base/vbot.h"
#include "base/vdataforbase.h"
#include "gtest/gtest.h"

using namespace lexomat;

namespace fs = std::filesystem;
using std::chrono::milliseconds;

namespace {

// A writer that adds answer to the one question; its answer's place tells when it got the lock.
std::unique_ptr<Child> Writer(const fs::path& base, const std::string& answer) {
  return std::make_unique<Child>([base, answer]() -> std::string {
    vBot bot;
    bot.base = std::make_unique<vDataForBase>(Text(base.string()));
    return bot.AddVoprosOtvet(Text(Text("q")), Text(answer)) == 1 ? "" : "refused";
  });
}

std::vector<std::string> AnswersInOrder(const fs::path& base) {
  const std::vector<BaseEntry> entries = BaseEntries(FileBytes(base));
  return entries.empty() ? std::vector<std::string>() : AnswersOf(entries[0].answers);
}

TEST(LockWait, TheWriterThatWaitedLongestGoesFirst) {
  TestFolder folder;
  const fs::path base = folder / "123.ini";
  WriteFileBytes(base, "");
  auto holder = LockHolder(folder / "123.ini.lock");
  const auto first = Writer(base, "first");
  ASSERT_TRUE(AwaitWaiters(folder / "123.ini.lock", 1));
  std::vector<std::unique_ptr<Child>> newcomers;
  for (int n = 0; n < 6; ++n) newcomers.push_back(Writer(base, "new" + std::to_string(n)));
  ASSERT_TRUE(AwaitWaiters(folder / "123.ini.lock", 7));
  holder.reset();  // killed: the lock goes

  EXPECT_EQ(first->Wait().output, "");
  for (auto& newcomer : newcomers) EXPECT_EQ(newcomer->Wait().output, "");
  const std::vector<std::string> answers = AnswersInOrder(base);
  ASSERT_EQ(answers.size(), 7u);
  EXPECT_EQ(answers[0], "first");
}

TEST(LockWait, AStoppedWaiterDoesNotMakeTheOthersFail) {
  TestFolder folder;
  const fs::path base = folder / "123.ini";
  WriteFileBytes(base, "");
  auto holder = LockHolder(folder / "123.ini.lock");
  const auto stopped = Writer(base, "stopped");
  ASSERT_TRUE(AwaitWaiters(folder / "123.ini.lock", 1));
  ::kill(stopped->pid(), SIGSTOP);
  const auto next = Writer(base, "next");
  ASSERT_TRUE(AwaitWaiters(folder / "123.ini.lock", 2));
  holder.reset();

  EXPECT_EQ(next->Wait().output, "");
  EXPECT_EQ(AnswersInOrder(base), std::vector<std::string>{"next"});
  ::kill(stopped->pid(), SIGCONT);
  EXPECT_EQ(stopped->Wait().output, "");
}

}  // namespace
