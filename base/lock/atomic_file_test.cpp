#include "base/lock/atomic_file.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/lock/file_lock.h"
#include "base/testing/lock_system_replaced.h"
#include "base/testing/test_folder.h"
#include "toolkit/errors.h"

using namespace lexomat;

namespace {

std::set<std::string> Entries(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

mode_t Mode(const Text& name) {
  struct stat info {};
  ::stat(cp1251::ToPath(name).c_str(), &info);
  return info.st_mode & 07777;
}

TEST(WriteFileAtomically, ReplacesTheContentAndKeepsPermissions) {
  TestFolder folder;
  const Text file = folder.File("base.ini");
  WriteFileBytes(cp1251::ToPath(file), "old content\r\n");
  ::chmod(cp1251::ToPath(file).c_str(), 0640);
  WriteFileAtomically(file, "new\r\n");
  EXPECT_EQ(FileBytes(cp1251::ToPath(file)), "new\r\n");
  EXPECT_EQ(Mode(file), 0640u);
  EXPECT_EQ(Entries(folder.path()), (std::set<std::string>{"base.ini", "base.ini.lock"}));
}

TEST(WriteFileAtomically, CreatesAMissingFile) {
  TestFolder folder;
  const Text file = folder.File("base.ini");
  WriteFileAtomically(file, "x");
  EXPECT_EQ(FileBytes(cp1251::ToPath(file)), "x");
}

TEST(ReplaceFileAtomically, WritesPiecesAsIfJoined) {
  TestFolder folder;
  const Text file = folder.File("base.ini");
  WriteFileBytes(cp1251::ToPath(file), "old");
  const std::vector<std::string_view> pieces = {"[4_0]\r\n", "", "?k=v|\r\n", "tail"};
  BaseFileLock lock = LockBaseFile(file);
  ReplaceFileAtomically(lock, file, pieces);
  EXPECT_EQ(FileBytes(cp1251::ToPath(file)), "[4_0]\r\n?k=v|\r\ntail");
}

TEST(WriteFileAtomically, WritesThroughASymbolicLinkWhichStaysALink) {
  TestFolder folder;
  std::filesystem::create_directory(folder.path() / "data");
  WriteFileBytes(folder / "data/real.ini", "old");
  std::filesystem::create_symlink("data/real.ini", folder.path() / "base.ini");
  WriteFileAtomically(folder.File("base.ini"), "new");
  EXPECT_TRUE(std::filesystem::is_symlink(folder.path() / "base.ini"));
  EXPECT_EQ(FileBytes(folder / "data/real.ini"), "new");
  // The temporary file and the lock lie beside the target.
  EXPECT_EQ(Entries(folder.path() / "data"), (std::set<std::string>{"real.ini", "real.ini.lock"}));
}

// A process id that no process has now: a child that has ended, standing for a killed writer.
pid_t GonePid() {
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  return gone;
}

TEST(WriteFileAtomically, AfterAKilledWritersNoteRemovesExactlyWhatSuchAWriterLeft) {
  TestFolder folder;
  const Text file = folder.File("base.ini");
  WriteFileBytes(cp1251::ToPath(file), "old\r\n");
  const std::string gone = std::to_string(GonePid());
  const std::string stale = ".base.ini.tmp-" + gone + "-00000000deadbeef";
  const auto plant = [&](const std::string& name, mode_t mode) {
    WriteFileBytes(folder / name, "half");
    ::chmod((folder / name).c_str(), mode);
  };
  plant(stale, 0600);
  const std::set<std::string> kept = {
      ".base.ini.tmp-" + std::to_string(::getpid()) + "-00000000deadbeef",  // a running writer's
      ".other.ini.tmp-" + gone + "-00000000deadbeef",                       // another base's
      ".base.ini.tmp-" + gone + "-notes",                                   // a user's own
      ".base.ini.tmp-" + gone + "-00000000deadbee",                         // one digit short
      ".base.ini.tmp-" + gone + "-00000000DEADBEEF",                        // not our digits
      ".base.ini.tmp-0" + gone + "-00000000deadbeef",                       // not our number
      ".base.ini.tmp-" + gone + "-00000000deadbeee",                        // made public
      ".base.ini.tmp-" + gone + "-00000000deadbeed",                        // a FIFO
      ".base.ini.tmp-" + gone + "-00000000deadbeec",                        // a folder
      ".base.ini.tmp-" + gone + "-00000000deadbeeb",                        // a link
  };
  for (const std::string& name : kept) {
    if (name.ends_with("eee")) {
      plant(name, 0644);
    } else if (name.ends_with("eed")) {
      ::mkfifo((folder / name).c_str(), 0600);
    } else if (name.ends_with("eec")) {
      std::filesystem::create_directory(folder / name);
    } else if (name.ends_with("eeb")) {
      std::filesystem::create_symlink(folder / stale, folder / name);
    } else {
      plant(name, 0600);
    }
  }
  // The note that the killed writer left in the lock file.
  WriteFileBytes(folder / "base.ini.lock", gone + "\n");
  ::chmod((folder / "base.ini.lock").c_str(), 0600);

  WriteFileAtomically(file, "new\r\n");

  std::set<std::string> expected = kept;
  expected.insert({"base.ini", "base.ini.lock"});
  EXPECT_EQ(Entries(folder.path()), expected);
  EXPECT_EQ(FileBytes(folder / "base.ini.lock"), "") << "the note is cleared";
}

TEST(WriteFileAtomically, WithoutANoteLeavesTheFolderUnsearched) {
  TestFolder folder;
  const Text file = folder.File("base.ini");
  WriteFileBytes(cp1251::ToPath(file), "old\r\n");
  const std::string stale = ".base.ini.tmp-" + std::to_string(GonePid()) + "-00000000deadbeef";
  WriteFileBytes(folder / stale, "half");
  ::chmod((folder / stale).c_str(), 0600);
  // A running writer's note: that writer clears it and its file itself.
  WriteFileBytes(folder / "base.ini.lock", std::to_string(::getppid()) + "\n");
  WriteFileAtomically(file, "new\r\n");
  WriteFileAtomically(file, "newer\r\n");
  EXPECT_TRUE(std::filesystem::exists(folder / stale));
}

// The clean-up after a killed writer, under faults of the system: a writer of process 4711 is
// gone, every other one runs.
constexpr pid_t kKilledWriter = 4711;
constexpr char kLeftByTheKilled[] = ".base.ini.tmp-4711-00000000deadbeef";
int foldersOpen = 0;

bool OnlyTheKilledIsGone(pid_t process) {
  return process == kKilledWriter;
}

bool NamesTheLeftFile(const char* path) {
  return std::string_view(path).ends_with(kLeftByTheKilled);
}

TEST(WriteFileAtomically, WhatTheCleanUpCannotListLookAtOrRemoveStaysAndTheWriteGoesOn) {
  const struct {
    const char* label;
    void (*fault)(LockSystem&);
    bool removed;
  } faults[] = {
      {"nothing fails", [](LockSystem&) {}, true},
      {"the folder cannot be opened",
       [](LockSystem& s) {
         s.openFolder = [](const char*) -> DIR* { return errno = EACCES, nullptr; };
       },
       false},
      {"its names cannot be read",
       [](LockSystem& s) { s.readFolder = [](DIR*) -> dirent* { return errno = EIO, nullptr; }; },
       false},
      {"the file cannot be looked at",
       [](LockSystem& s) {
         s.lstat = [](const char* path, struct stat* info) {
           return NamesTheLeftFile(path) ? (errno = EIO, -1) : ::lstat(path, info);
         };
       },
       false},
      {"the file cannot be removed",
       [](LockSystem& s) {
         s.unlink = [](const char* path) {
           return NamesTheLeftFile(path) ? (errno = EPERM, -1) : ::unlink(path);
         };
       },
       false},
  };
  for (const auto& f : faults) {
    SCOPED_TRACE(f.label);
    TestFolder folder;
    const Text file = folder.File("base.ini");
    WriteFileBytes(cp1251::ToPath(file), "old\r\n");
    WriteFileBytes(folder / kLeftByTheKilled, "half");
    ::chmod((folder / kLeftByTheKilled).c_str(), 0600);
    WriteFileBytes(folder / "base.ini.lock", std::to_string(kKilledWriter) + "\n");
    LockSystemReplaced system;
    system.calls().gone = OnlyTheKilledIsGone;
    foldersOpen = 0;
    system.calls().openFolder = [](const char* path) {
      DIR* folder = ::opendir(path);
      if (folder) ++foldersOpen;
      return folder;
    };
    system.calls().closeFolder = [](DIR* folder) { return --foldersOpen, ::closedir(folder); };
    f.fault(system.calls());

    WriteFileAtomically(file, "new\r\n");
    EXPECT_EQ(FileBytes(cp1251::ToPath(file)), "new\r\n");
    EXPECT_EQ(std::filesystem::exists(folder / kLeftByTheKilled), !f.removed);
    EXPECT_EQ(FileBytes(folder / "base.ini.lock"), "") << "the note is cleared";
    EXPECT_EQ(foldersOpen, 0) << "a folder left open";
  }
}

TEST(WriteFileAtomically, FailsOnAFolderInTheFilesPlace) {
  TestFolder folder;
  std::filesystem::create_directory(folder.path() / "base.ini");
  WriteFileBytes(folder / "base.ini/inside", "kept");
  const Text file = folder.File("base.ini");
  EXPECT_EQ(IniFailure([&] { WriteFileAtomically(file, "new"); }),
            "Unable to write to " + file.str());
  EXPECT_EQ(FileBytes(folder / "base.ini/inside"), "kept");
  // Nothing can be written there, so not even a lock file is made.
  EXPECT_EQ(Entries(folder.path()), (std::set<std::string>{"base.ini"}));
}

TEST(WriteFileAtomically, FailsInAMissingFolder) {
  TestFolder folder;
  const Text file = folder.File("missing/base.ini");
  EXPECT_EQ(IniFailure([&] { WriteFileAtomically(file, "new"); }),
            "Unable to write to " + file.str());
}

// Runs action in a forked child and gives its exit status (what the child checked).
int InChild(const std::function<int()>& action) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(action());
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

TEST(WriteFileAtomically, PastAFileSizeLimitLeavesTheOldFileByteForByte) {
  TestFolder folder;
  const Text file = folder.File("base.ini");
  const std::string old = "[4_0]\r\n?old=1|\r\n";
  WriteFileBytes(cp1251::ToPath(file), old);
  const int status = InChild([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const std::string message =
        IniFailure([&] { WriteFileAtomically(file, std::string(10000, 'x')); });
    return message == "Unable to write to " + file.str() ? 0 : 1;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(FileBytes(cp1251::ToPath(file)), old);
  EXPECT_EQ(Entries(folder.path()), (std::set<std::string>{"base.ini", "base.ini.lock"}));
}

TEST(WriteFileAtomically, WaitsForTheLockHeldElsewhere) {
  TestFolder folder;
  const Text file = folder.File("base.ini");
  std::atomic<bool> released{false};
  std::atomic<bool> ready{false};
  static std::atomic<bool> waiting;
  waiting = false;
  LockSystemReplaced system;
  // The holder lets go once the writer waits.
  system.calls().poll = [](pollfd* fds, nfds_t count, int ms) {
    waiting = true;
    return ::poll(fds, count, ms);
  };
  FileLock::State state = FileLock::State::kUnavailable;
  std::thread holder([&] {
    FileLock lock = FileLock::Acquire(LockFileOf(file), 0600, nullptr, std::chrono::seconds(1));
    state = lock.state();
    ready = true;
    while (!waiting) std::this_thread::yield();
    released = true;
  });
  while (!ready) std::this_thread::yield();
  ASSERT_EQ(state, FileLock::State::kHeld);
  WriteFileAtomically(file, "new");
  EXPECT_TRUE(released);
  holder.join();
  EXPECT_EQ(FileBytes(cp1251::ToPath(file)), "new");
}

// What a program that takes no lock does to the base file: it puts a file of its own in place.
std::filesystem::path replacedBase;

void ReplaceWithoutLock() {
  WriteFileBytes(replacedBase.string() + ".other", "theirs");
  std::filesystem::rename(replacedBase.string() + ".other", replacedBase);
}

TEST(ReplaceFileAtomically, ABaseReplacedMeanwhileByAProgramWithoutTheLockIsNotReplacedAgain) {
  const char* kReason =
      "the base file was replaced meanwhile by a program that did not wait for its lock";
  for (const bool duringTheWrite : {false, true}) {
    SCOPED_TRACE(duringTheWrite ? "while the temporary file is flushed" : "before the write");
    TestFolder folder;
    const Text file = folder.File("base.ini");
    replacedBase = cp1251::ToPath(file);
    WriteFileBytes(replacedBase, "old");
    LockSystemReplaced system;
    BaseFileLock lock = LockBaseFile(file);
    if (duringTheWrite) {
      system.calls().fsync = [](int fd) {
        static int calls = 0;
        if (calls++ == 0) ReplaceWithoutLock();
        return ::fsync(fd);
      };
    } else {
      ReplaceWithoutLock();
    }
    std::string reason;
    try {
      ReplaceFileAtomically(lock, file, "ours");
    } catch (const EIniFileException& e) {
      reason = e.Reason();
    }
    EXPECT_EQ(reason, kReason);
    EXPECT_EQ(FileBytes(replacedBase), "theirs");
    EXPECT_EQ(Entries(folder.path()), (std::set<std::string>{"base.ini", "base.ini.lock"}));
  }
}

TEST(ReplaceFileAtomically, AFullDiskLeavesTheOldFileAndNoTemporary) {
  TestFolder folder;
  const Text file = folder.File("base.ini");
  WriteFileBytes(cp1251::ToPath(file), "old");
  LockSystemReplaced system;
  system.calls().writev = [](int, const iovec*, int) -> ssize_t { return errno = ENOSPC, -1; };
  BaseFileLock lock = LockBaseFile(file);
  std::string reason;
  try {
    ReplaceFileAtomically(lock, file, "new");
  } catch (const EIniFileException& e) {
    reason = e.Reason();
  }
  EXPECT_EQ(reason, "No space left on device");
  EXPECT_EQ(FileBytes(cp1251::ToPath(file)), "old");
  EXPECT_EQ(Entries(folder.path()), (std::set<std::string>{"base.ini", "base.ini.lock"}));
}

}  // namespace
