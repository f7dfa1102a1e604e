// A writer killed in the middle of its write leaves its temporary file and its note in the lock
// file; the next write finds the note and removes that file, and nothing else of its folder.
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "base/lock/atomic_file.h"
#include "base/lock/lock_system.h"
#include "base/robustness/child_process.h"
#include "base/testing/file_bytes.h"
#include "base/testing/test_folder.h"
#include "base/vbot.h"
#include "base/vdataforbase.h"
#include "gtest/gtest.h"

using namespace lexomat;

namespace fs = std::filesystem;

namespace {

// A flush that never ends: the writer is killed while its temporary file is written.
int EndlessFsync(int) {
  ReportToParent("F");
  for (;;) ::pause();
}

std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

TEST(StaleTemporary, TheNextWriteRemovesWhatAKilledWriterLeft) {
  TestFolder folder;
  const fs::path base = folder / "123.ini";
  WriteFileBytes(base, "");
  WriteFileBytes(folder / "notes.txt", "kept");
  Child killed([&]() -> std::string {
    LockSystemInUse().fsync = EndlessFsync;
    vBot bot;
    bot.base = std::make_unique<vDataForBase>(Text(base.string()));
    bot.AddVoprosOtvet(Text(Text("q")), Text("a"));
    return "";
  });
  ASSERT_EQ(killed.Read(1), "F");
  ::kill(killed.pid(), SIGKILL);
  killed.Wait();
  ASSERT_EQ(Names(folder.path()).size(), 4u) << "the base, its lock, notes.txt, a temporary file";
  EXPECT_NE(FileBytes(folder / "123.ini.lock"), "") << "the killed writer's note";

  vBot bot;
  bot.base = std::make_unique<vDataForBase>(Text(base.string()));
  EXPECT_EQ(bot.AddVoprosOtvet(Text(Text("q")), Text("b")), 1);

  EXPECT_EQ(Names(folder.path()), (std::set<std::string>{"123.ini", "123.ini.lock", "notes.txt"}));
  EXPECT_EQ(FileBytes(folder / "123.ini.lock"), "");
}

}  // namespace
