#include "base/file_lock.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/test_folder.h"

namespace {

using State = FileLock::State;
constexpr std::chrono::milliseconds kShort{100};

TEST(FileLock, IsExclusiveUntilReleased) {
  TestFolder folder;
  const std::filesystem::path lockPath = folder.path() / "base.ini.lock";
  {
    const FileLock first = FileLock::Acquire(lockPath, kShort);
    EXPECT_EQ(first.state(), State::kHeld);
    EXPECT_TRUE(std::filesystem::exists(lockPath));
    EXPECT_EQ(FileLock::Acquire(lockPath, kShort).state(), State::kTimedOut);
  }
  EXPECT_EQ(FileLock::Acquire(lockPath, kShort).state(), State::kHeld);
  // The lock file stays for the next holder.
  EXPECT_TRUE(std::filesystem::exists(lockPath));
}

TEST(FileLock, WithoutAFolderThereIsNoLockFile) {
  TestFolder folder;
  EXPECT_EQ(FileLock::Acquire(folder.path() / "missing" / "base.ini.lock", kShort).state(),
            State::kNoLockFile);
}

TEST(FileLock, LockFileLiesBesideTheSymbolicLinksTarget) {
  TestFolder folder;
  std::filesystem::create_directory(folder.path() / "data");
  std::filesystem::create_symlink("data/real.ini", folder.path() / "base.ini");
  EXPECT_EQ(LockFileOf(folder.File("base.ini")), folder.path() / "data" / "real.ini.lock");
  EXPECT_EQ(LockFileOf(folder.File("plain.ini")), folder.path() / "plain.ini.lock");
}

}  // namespace
