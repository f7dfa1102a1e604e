// What stands at the lock file's place can neither make a write run unlocked nor reach another
// file: a symbolic link (dangling, or to a file), a folder, a FIFO, a lock file that the writer
// may not open. Each makes a changing operation fail with EIniFileException "Unable to write to
// <path>" before it reads; the base stays byte for byte and the folder as it was. A lock file
// that the base's writers make cannot be opened by those who may only read the base, so none of
// them can hold the writers off. A regular file that may be another's (one with a second name,
// such as a hard link to the base file or to notes.txt, or one holding anything but a writer's
// note) is refused with its reason and never written, not even by a write that then fails.
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "base/lock/file_lock.h"
#include "base/lock/writer_note.h"
#include "base/robustness/child_process.h"
#include "base/robustness/folder_snapshot.h"
#include "base/testing/file_bytes.h"
#include "base/testing/test_folder.h"
#include "base/vbot.h"
#include "base/vdataforbase.h"
#include "gtest/gtest.h"
#include "toolkit/cp1251.h"
#include "toolkit/errors.h"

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

// The reason of the EIniFileException that adding an answer on base raises, in a child with a
// file-size limit of limit bytes (none: no limit); "no exception" when it raises none.
std::string RefusalReason(const fs::path& base, std::optional<rlim_t> limit) {
  return RunInChild([&]() -> std::string {
           if (limit) {
             const rlimit bytes{*limit, *limit};
             ::setrlimit(RLIMIT_FSIZE, &bytes);
             ::signal(SIGXFSZ, SIG_IGN);
           }
           vBot bot;
           bot.base = std::make_unique<vDataForBase>(Text(base.string()));
           try {
             bot.AddVoprosOtvet(T("кот"), T("мур"));
           } catch (const EIniFileException& e) {
             return e.Reason();
           }
           return "no exception";
         })
      .output;
}

TEST(LockFile, AFileThatMayBeAnothersIsRefusedAndNeverWritten) {
  const std::string notes = "my notes, kept for years\n";
  const struct {
    const char* label;
    std::function<void(const TestFolder&)> plant;
    const char* reason;
  } places[] = {
      {"a hard link to the base file",
       [](const TestFolder& f) { fs::create_hard_link(f / "123.ini", f / "123.ini.lock"); },
       "the lock file has more than one name (a hard link) and may be another file"},
      {"a hard link to notes.txt",
       [&](const TestFolder& f) {
         WriteFileBytes(f / "notes.txt", notes);
         fs::create_hard_link(f / "notes.txt", f / "123.ini.lock");
       },
       "the lock file has more than one name (a hard link) and may be another file"},
      {"notes.txt moved to its place",
       [&](const TestFolder& f) { WriteFileBytes(f / "123.ini.lock", notes); },
       "the lock file holds data that no lock file holds"},
  };
  // A write that would fail after the note (the file-size limit, as a full disk would) must not
  // have written the note first.
  for (const std::optional<rlim_t> limit : {std::optional<rlim_t>(), std::optional<rlim_t>(0)}) {
    for (const auto& place : places) {
      SCOPED_TRACE(std::string(place.label) + (limit ? ", no file may grow" : ""));
      TestFolder folder;
      const fs::path base = folder / "123.ini";
      WriteFileBytes(base, kSample);
      place.plant(folder);
      const FolderSnapshot before = Snapshot(folder.path());

      EXPECT_EQ(RefusalReason(base, limit), place.reason);

      EXPECT_EQ(FileBytes(base), kSample);
      EXPECT_EQ(ChangedEntries(before, Snapshot(folder.path())), std::set<std::string>{});
    }
  }
}

// In a child: a mount namespace of its own (with a user namespace where the process lacks the
// rights), so that it may bind files; false when the system allows neither.
bool OwnMounts() {
  if (::unshare(CLONE_NEWNS) != 0) {
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    std::ofstream("/proc/self/setgroups") << "deny";
    std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
    std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
  }
  return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

TEST(LockFile, TheBaseFileBoundAtItsPlaceIsRefused) {
  TestFolder folder;
  const fs::path base = folder / "123.ini";
  // Empty, so that only its being the base tells it from a lock file.
  WriteFileBytes(base, "");
  WriteFileBytes(folder / "123.ini.lock", "");
  const std::string outcome = RunInChild([&]() -> std::string {
                                if (!OwnMounts()) return "no mounts";
                                if (::mount(base.c_str(), (folder / "123.ini.lock").c_str(),
                                            nullptr, MS_BIND, nullptr) != 0) {
                                  return "no mounts";
                                }
                                return RefusalReason(base, std::nullopt);
                              }).output;
  if (outcome == "no mounts") GTEST_SKIP() << "no mount namespace to be had here";
  EXPECT_EQ(outcome, "the lock file is the base file itself");
  EXPECT_EQ(FileBytes(base), "");
}

TEST(LockFile, ALinkMadeToTheHeldLockFileGetsNoNote) {
  TestFolder folder;
  const fs::path base = folder / "123.ini";
  WriteFileBytes(base, kSample);
  const BaseFileLock lock = LockBaseFile(Text(base.string()));
  // Someone links the held lock file under a name of theirs and writes there.
  fs::create_hard_link(folder / "123.ini.lock", folder / "notes.txt");
  WriteFileBytes(folder / "notes.txt", "mine");
  LeaveNote(lock.lockFileFd());
  EXPECT_EQ(FileBytes(folder / "notes.txt"), "mine");
  ClearNote(lock.lockFileFd());
  EXPECT_EQ(FileBytes(folder / "notes.txt"), "mine");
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
