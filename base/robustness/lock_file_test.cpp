// What stands at the lock file's place can neither make a write run unlocked nor reach another
// file: a symbolic link (dangling, or to a file), a folder, a FIFO, a lock file that the writer
// may not open. Each makes a changing operation fail with EIniFileException "Unable to write to
// <path>" before it reads; the base stays byte for byte and the folder as it was. A lock file
// that the base's writers make cannot be opened by those who may only read the base, so none of
// them can hold the writers off.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "base/robustness/child_process.h"
#include "base/robustness/folder_snapshot.h"
#include "base/testing/file_bytes.h"
#include "base/testing/test_folder.h"
#include "base/vbot.h"
#include "base/vdataforbase.h"
#include "gtest/gtest.h"
#include "toolkit/cp1251.h"

using namespace lexomat;

namespace fs = std::filesystem;

namespace {

const std::string kSample = "[4_0]\r\n?\xEA\xEE\xF2=\xEC\xFF\xF3|\r\n";  // ?кот=мяу|

Text T(const char* utf8) {
  return cp1251::FromUtf8(utf8);
}

// Each kind of change on a base holding ?кот=мяу|, with the message each raised.
std::string ChangesOf(const fs::path& base) {
  vBot bot;
  bot.base = std::make_unique<vDataForBase>(Text(base.string()));
  std::string report;
  for (const auto& change : std::initializer_list<std::function<void()>>{
           [&] { bot.AddVoprosOtvet(T("кот"), T("мур")); },
           [&] { bot.DeleteVopros(T("кот")); },
           [&] { bot.base->WriteVopros(T("пёс"), T("гав")); },
       }) {
    report += IniFailure(change) + ";";
  }
  return report;
}

std::string Refused(const fs::path& base) {
  const std::string unable = "Unable to write to " + base.string() + ";";
  return unable + unable + unable;
}

TEST(LockFile, WhatStandsAtItsPlaceFailsEveryChangeAndIsNeitherFollowedNorChanged) {
  const struct {
    const char* label;
    std::function<void(const TestFolder&)> plant;
  } places[] = {
      {"a dangling link",
       [](const TestFolder& f) { fs::create_symlink(f / "victim", f / "123.ini.lock"); }},
      {"a link to a file",
       [](const TestFolder& f) {
         WriteFileBytes(f / "victim", "kept");
         fs::create_symlink(f / "victim", f / "123.ini.lock");
       }},
      {"a folder", [](const TestFolder& f) { fs::create_directory(f / "123.ini.lock"); }},
      {"a FIFO", [](const TestFolder& f) { ::mkfifo((f / "123.ini.lock").c_str(), 0666); }},
  };
  for (const auto& place : places) {
    SCOPED_TRACE(place.label);
    TestFolder folder;
    const fs::path base = folder / "123.ini";
    WriteFileBytes(base, kSample);
    place.plant(folder);
    const FolderSnapshot before = Snapshot(folder.path());

    EXPECT_EQ(ChangesOf(base), Refused(base));

    EXPECT_EQ(ChangedEntries(before, Snapshot(folder.path())), std::set<std::string>{});
  }
}

TEST(LockFile, ALockFileThatTheWriterMayNotOpenFailsEveryChange) {
  TestFolder folder;
  const fs::path base = folder / "123.ini";
  WriteFileBytes(base, kSample);
  // Everyone may write the base and the folder; only the lock file is closed to the writer.
  fs::permissions(base, fs::perms::all & ~(fs::perms::owner_exec | fs::perms::group_exec |
                                           fs::perms::others_exec));
  WriteFileBytes(folder / "123.ini.lock", "");
  fs::permissions(folder / "123.ini.lock", fs::perms::none);
  fs::permissions(folder.path(), fs::perms::all);
  const FolderSnapshot before = Snapshot(folder.path());

  const auto report = RunUnprivileged([&] { return ChangesOf(base); });
  if (!report) GTEST_SKIP() << "cannot drop root privileges to nobody here";

  EXPECT_EQ(*report, Refused(base));
  EXPECT_EQ(ChangedEntries(before, Snapshot(folder.path())), std::set<std::string>{});
}

// How another user gets on with the lock file: "no access" when it cannot open it at all,
// "holds it" when it could take the lock.
std::string AnotherUsersGrip(const fs::path& lock) {
  const int readOnly = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC);
  if (readOnly < 0) return errno == EACCES ? "no access" : "open failed";
  return ::flock(readOnly, LOCK_EX | LOCK_NB) == 0 ? "holds it" : "lock failed";
}

TEST(LockFile, OnlyThoseWhoMayWriteTheBaseCanHoldIt) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs a second user: runs as root only";
  const struct {
    fs::perms base;
    const char* grip;
  } cases[] = {
      {fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
           fs::perms::others_read,
       "no access"},  // 0644: others only read
      {fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
           fs::perms::group_write | fs::perms::others_read | fs::perms::others_write,
       "holds it"},  // 0666: others write the base and may take the lock
  };
  for (const auto& c : cases) {
    TestFolder folder;
    fs::permissions(folder.path(), fs::perms::others_exec, fs::perm_options::add);
    const fs::path base = folder / "123.ini";
    WriteFileBytes(base, kSample);
    fs::permissions(base, c.base);
    vBot bot;
    bot.base = std::make_unique<vDataForBase>(Text(base.string()));
    ASSERT_EQ(bot.AddVoprosOtvet(T("кот"), T("мур")), 1);

    const auto grip = RunUnprivileged([&] { return AnotherUsersGrip(folder / "123.ini.lock"); });
    ASSERT_TRUE(grip);
    EXPECT_EQ(*grip, c.grip) << "base mode " << static_cast<int>(c.base);
  }
}

}  // namespace
