#include "base/atomic_file.h"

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
#include <thread>
#include <vector>

#include "base/file_lock.h"
#include "base/testing/test_folder.h"
#include "toolkit/errors.h"

namespace {

// Gives bare names, hidden ones included, without descending into subfolders. The set makes
// comparisons independent of the order in which the folder is read.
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
  // The mask drops the file type: 0100640 becomes 0640. Since info starts zeroed, a failed stat
  // gives 0.
  return info.st_mode & 07777;
}

TEST(WriteFileAtomically, ReplacesTheContentAndKeepsPermissions) {
  TestFolder folder;
  const Text file = folder.File("base.ini");
  WriteFileBytes(cp1251::ToPath(file), "old content\r\n");
  ::chmod(cp1251::ToPath(file).c_str(), 0640);
  WriteFileAtomically(file, "new\r\n");
  EXPECT_EQ(FileBytes(cp1251::ToPath(file)), "new\r\n");
  // The temporary file is created with 0600, so 0640 here shows that the old file's mode was
  // carried over.
  EXPECT_EQ(Mode(file), 0640u);
  // The lock file stays: releasing the lock unlocks and closes it but does not remove its name.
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
  ReplaceFileAtomically(file, pieces);
  EXPECT_EQ(FileBytes(cp1251::ToPath(file)), "[4_0]\r\n?k=v|\r\ntail");
}

TEST(WriteFileAtomically, WritesThroughASymbolicLinkWhichStaysALink) {
  TestFolder folder;
  std::filesystem::create_directory(folder.path() / "data");
  WriteFileBytes(folder / "data/real.ini", "old");
  // The link's text is relative, so it has to be resolved against the link's own folder, not
  // against the working directory.
  std::filesystem::create_symlink("data/real.ini", folder.path() / "base.ini");
  WriteFileAtomically(folder.File("base.ini"), "new");
  EXPECT_TRUE(std::filesystem::is_symlink(folder.path() / "base.ini"));
  EXPECT_EQ(FileBytes(folder / "data/real.ini"), "new");
  // The temporary file and the lock lie beside the target.
  EXPECT_EQ(Entries(folder.path() / "data"), (std::set<std::string>{"real.ini", "real.ini.lock"}));
}

TEST(WriteFileAtomically, RemovesTemporariesOfKilledWritersOnly) {
  TestFolder folder;
  const Text file = folder.File("base.ini");
  WriteFileBytes(cp1251::ToPath(file), "old\r\n");
  // A child that has ended stands for a writer killed part way.
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  const std::string stale = ".base.ini.tmp-" + std::to_string(gone) + "-0";
  const std::string live = ".base.ini.tmp-" + std::to_string(::getpid()) + "-999";
  const std::string other = ".other.ini.tmp-" + std::to_string(gone) + "-0";
  for (const std::string& name : {stale, live, other})
    WriteFileBytes(cp1251::ToPath(folder.File(name)), "half");
  WriteFileAtomically(file, "new\r\n");
  EXPECT_EQ(Entries(folder.path()),
            (std::set<std::string>{"base.ini", "base.ini.lock", live, other}));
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
  // ReplacementRefusal lets a missing file pass, so the failure comes later, when the lock file
  // cannot be created in a folder that does not exist.
  const Text file = folder.File("missing/base.ini");
  EXPECT_EQ(IniFailure([&] { WriteFileAtomically(file, "new"); }),
            "Unable to write to " + file.str());
}

// Runs action in a forked child and gives its exit status (what the child checked).
int InChild(const std::function<int()>& action) {
  // Signal dispositions and resource limits belong to the whole process, and an unprivileged
  // process cannot raise a lowered hard limit again, so such changes are confined to a child.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(action());
  int status = 0;
  ::waitpid(child, &status, 0);
  // 100 marks a child that a signal ended, distinct from the 0 and 1 that the action below
  // returns.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

TEST(WriteFileAtomically, PastAFileSizeLimitLeavesTheOldFileByteForByte) {
  TestFolder folder;
  const Text file = folder.File("base.ini");
  const std::string old = "[4_0]\r\n?old=1|\r\n";
  WriteFileBytes(cp1251::ToPath(file), old);
  const int status = InChild([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    // Of the 10000 bytes at most 4096 fit; writing beyond them fails with EFBIG. Were SIGXFSZ not
    // ignored, it would kill the child before the error could be reported.
    const rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const std::string message =
        IniFailure([&] { WriteFileAtomically(file, std::string(10000, 'x')); });
    // A failed EXPECT would be recorded only in the child's memory, so the outcome travels out as
    // the exit status.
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
  FileLock::State state = FileLock::State::kUnavailable;
  std::thread holder([&] {
    // A flock belongs to the open file, not to the process, so this thread's lock holds off the
    // main thread, which opens the lock file separately.
    FileLock lock = FileLock::Acquire(LockFileOf(file), 0600, nullptr, std::chrono::seconds(1));
    // A plain variable is enough: it is written before ready is set and read only after ready is
    // seen.
    state = lock.state();
    ready = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // Set while the lock is still held, since the lock goes only at the end of the lambda; a
    // writer that waited its turn must therefore see true.
    released = true;
  });
  while (!ready) std::this_thread::yield();
  ASSERT_EQ(state, FileLock::State::kHeld);
  WriteFileAtomically(file, "new");
  // Checked before the join, after which it would be true even if the write had not waited.
  EXPECT_TRUE(released);
  holder.join();
  EXPECT_EQ(FileBytes(cp1251::ToPath(file)), "new");
}

}  // namespace
