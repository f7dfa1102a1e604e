// A writer process killed with SIGKILL at random moments never leaves a broken base: after every
// kill the file is a well-formed base equal to the state before or after the step that was cut.
// The writer reports each step it finished with one byte; the checker replays the same steps on
// a copy to know both states.
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <utility>

#include "base/robustness/base_file_format.h"
#include "base/robustness/bot_on.h"
#include "base/robustness/child_process.h"
#include "base/robustness/random_bot_script.h"
#include "base/testing/file_bytes.h"
#include "base/testing/test_folder.h"
#include "base/vbot.h"
#include "base/vdataforbase.h"
#include "gtest/gtest.h"

using namespace lexomat;

namespace fs = std::filesystem;

namespace {

constexpr int kKills = 250;
constexpr std::uint32_t kMaxSteps = 100000;  // far more than a writer reaches before its kill
constexpr int kLongestPauseMicroseconds = 8000;

// The writer: the script's steps from the first on, one progress byte after each.
std::string RunWriter(const fs::path& path, std::uint32_t seed) {
  const auto bot = BotOn(path);
  ReportToParent("S");
  for (std::uint32_t i = 0; i < kMaxSteps; ++i) {
    RunStep(*bot, ScriptStep(seed, i));
    ReportToParent(".");
  }
  return "";
}

// The base after `done` steps of the script from start, and after one step more.
std::pair<std::string, std::string> StatesAround(const fs::path& scratch, const std::string& start,
                                                 std::uint32_t seed, std::uint32_t done) {
  WriteFileBytes(scratch, start);
  const auto bot = BotOn(scratch);
  for (std::uint32_t i = 0; i < done; ++i) RunStep(*bot, ScriptStep(seed, i));
  std::string before = FileBytes(scratch);
  RunStep(*bot, ScriptStep(seed, done));
  return {std::move(before), FileBytes(scratch)};
}

// Removes what a writer killed between creating and renaming its temporary file left behind;
// returns how many there were.
int RemoveLeftovers(const fs::path& folder, const fs::path& keep, const fs::path& lock) {
  int count = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path() == keep || entry.path() == lock) continue;
    fs::remove(entry.path());
    ++count;
  }
  return count;
}

TEST(CrashSafety, KilledWriterLeavesTheStateBeforeOrAfterTheCutStep) {
  TestFolder folder;
  TestFolder scratchFolder;
  const fs::path base = folder / "123.ini";
  std::string state = FilledBase(1500);
  WriteFileBytes(base, state);
  std::mt19937 random(20261222);
  int cutBefore = 0, cutAfter = 0, midWrite = 0, stepsDone = 0;

  for (int kill = 0; kill < kKills; ++kill) {
    const auto seed = static_cast<std::uint32_t>(kill);
    Child writer([&] { return RunWriter(base, seed); });
    ASSERT_EQ(writer.Read(1), "S");
    std::this_thread::sleep_for(std::chrono::microseconds(random() % kLongestPauseMicroseconds));
    ::kill(writer.pid(), SIGKILL);
    const ChildOutcome outcome = writer.Wait();
    ASSERT_EQ(outcome.status, 128 + SIGKILL) << outcome.output;
    const auto done =
        static_cast<std::uint32_t>(std::count(outcome.output.begin(), outcome.output.end(), '.'));
    stepsDone += static_cast<int>(done);

    const std::string now = FileBytes(base);
    ASSERT_EQ(MalformedBaseReason(now), "") << "after kill " << kill;
    const auto [before, after] = StatesAround(scratchFolder / "copy.ini", state, seed, done);
    ASSERT_TRUE(now == before || now == after)
        << "kill " << kill << " after " << done << " steps: the file is neither state";
    (now == before ? cutBefore : cutAfter) += 1;
    midWrite += RemoveLeftovers(folder.path(), base, folder / "123.ini.lock");
    state = now;
  }
  std::cout << "[ stats ] " << kKills << " kills, " << stepsDone << " steps finished; cut step "
            << "not applied " << cutBefore << ", applied " << cutAfter
            << "; temporary files left by a kill mid-write " << midWrite << "\n";
}

}  // namespace
