// The base's lock seen from outside: another process holding an exclusive flock on
// "<base file>.lock" makes every operation that may write wait for it; one that cannot get it
// within its wait (5 seconds; shorter here) fails with EIniFileException "Unable to write to
// <path>" and writes nothing,
// while one whose wait ends in time goes on and loses nothing. Operations that only read do not
// wait: a writer's rename gives them a whole file whenever they read.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "base/robustness/child_process.h"
#include "base/robustness/folder_snapshot.h"
#include "base/robustness/lock_holder.h"
#include "base/testing/file_bytes.h"
#include "base/testing/lock_system_replaced.h"
#include "base/testing/test_folder.h"
#include "base/vbot.h"
#include "base/vdataforbase.h"
#include "gtest/gtest.h"
#include "toolkit/cp1251.h"
#include "toolkit/errors.h"

using namespace lexomat;

namespace fs = std::filesystem;
using std::chrono::steady_clock;

namespace {

constexpr char kSample[] = "[4_0]\r\n?\xEA\xEE\xF2=\xEC\xFF\xF3|\r\n";  // ?кот=мяу|

Text T(const char* utf8) {
  return cp1251::FromUtf8(utf8);
}

// Runs operation on a bot of its own in a child; returns the message of the EIniFileException it
// raised and the seconds it waited, or what it did instead.
// The wait of these tests.
constexpr std::chrono::milliseconds kWait{300};

std::string TimedOutOperation(const fs::path& base, std::function<void(vBot&)> operation) {
  vBot bot;
  bot.base = std::make_unique<vDataForBase>(Text(base.string()));
  const auto start = steady_clock::now();
  try {
    operation(bot);
  } catch (const EIniFileException& e) {
    const std::chrono::duration<double> waited = steady_clock::now() - start;
    return std::string(e.what()) + (waited >= kWait * 0.9 ? "" : " too early");
  }
  return "no exception";
}

struct Operation {
  const char* name;
  std::function<void(vBot&)> run;
};

TEST(LockTimeout, EveryOperationFailsAfterItsWaitAndWritesNothing) {
  TestFolder folder;
  LockSystemReplaced system;
  system.calls().timeout = kWait;
  const fs::path base = folder / "123.ini";
  WriteFileBytes(base, kSample);
  const auto holder = LockHolder(folder / "123.ini.lock");
  const FolderSnapshot before = Snapshot(folder.path());

  // Run side by side, so that all of them wait out the same while.
  const std::vector<Operation> operations = {
      {"AddVoprosOtvet", [](vBot& b) { b.AddVoprosOtvet(T("кот"), T("мур")); }},
      {"EditVopros", [](vBot& b) { b.EditVopros(T("кот"), T("пёс")); }},
      {"EditOtvet", [](vBot& b) { b.EditOtvet(T("кот"), T("мяу"), T("мур")); }},
      {"DeleteOtvet", [](vBot& b) { b.DeleteOtvet(T("кот"), T("мяу")); }},
      {"DeleteVopros", [](vBot& b) { b.DeleteVopros(T("кот")); }},
      {"WriteVopros", [](vBot& b) { b.base->WriteVopros(T("пёс"), T("гав")); }},
  };
  std::vector<std::unique_ptr<Child>> children;
  for (const Operation& op : operations) {
    children.push_back(std::make_unique<Child>([&] { return TimedOutOperation(base, op.run); }));
  }
  const std::string expected = "Unable to write to " + base.string();
  for (std::size_t i = 0; i < children.size(); ++i) {
    EXPECT_EQ(children[i]->Wait().output, expected) << operations[i].name;
  }
  EXPECT_EQ(ChangedEntries(before, Snapshot(folder.path())), std::set<std::string>{});
}

TEST(LockTimeout, ReadsDoNotWait) {
  TestFolder folder;
  const fs::path base = folder / "123.ini";
  WriteFileBytes(base, kSample);
  const auto holder = LockHolder(folder / "123.ini.lock");
  vBot bot;
  bot.base = std::make_unique<vDataForBase>(Text(base.string()));
  LockSystemReplaced system;
  system.CountWaits();
  EXPECT_EQ(cp1251::ToUtf8(bot.GetOtvet(T("кот"))), "мяу");
  EXPECT_EQ(bot.NextOtvet(), Text());
  EXPECT_EQ(cp1251::ToUtf8(bot.base->ReadOtvety(T("кот"))), "мяу|");
  EXPECT_EQ(bot.base->LastSection(4), 0);
  EXPECT_EQ(LockSystemReplaced::Waits(), 0);
}

TEST(LockTimeout, AWriterWaitsForAShortHoldAndThenWrites) {
  TestFolder folder;
  const fs::path base = folder / "123.ini";
  WriteFileBytes(base, kSample);
  const auto holder = LockHolder(folder / "123.ini.lock");
  Child writer([&]() -> std::string {
    vBot bot;
    bot.base = std::make_unique<vDataForBase>(Text(base.string()));
    return bot.AddVoprosOtvet(T("кот"), T("мур")) ? "" : "refused";
  });
  ASSERT_TRUE(AwaitWaiters(folder / "123.ini.lock", 1)) << "the writer did not wait for the lock";
  ::kill(holder->pid(), SIGKILL);
  EXPECT_EQ(writer.Wait().output, "");
  EXPECT_EQ(FileBytes(base), "[4_0]\r\n?\xEA\xEE\xF2=\xEC\xFF\xF3|\xEC\xF3\xF0|\r\n");  // мяу|мур|
}

}  // namespace
