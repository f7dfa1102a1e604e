#include "base/lock/file_lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "base/testing/test_folder.h"

using namespace lexomat;

namespace fs = std::filesystem;

namespace {

using State = FileLock::State;
constexpr std::chrono::milliseconds kShort{100};

FileLock AcquireShort(const fs::path& lockPath) {
  return FileLock::Acquire(lockPath, 0600, nullptr, kShort);
}

mode_t ModeOf(const fs::path& path) {
  struct stat info {};
  ::lstat(path.c_str(), &info);
  return info.st_mode & 07777;
}

TEST(FileLock, IsExclusiveUntilReleased) {
  TestFolder folder;
  const fs::path lockPath = folder / "base.ini.lock";
  {
    const FileLock first = AcquireShort(lockPath);
    EXPECT_EQ(first.state(), State::kHeld);
    EXPECT_TRUE(fs::exists(lockPath));
    EXPECT_EQ(AcquireShort(lockPath).state(), State::kTimedOut);
  }
  EXPECT_EQ(AcquireShort(lockPath).state(), State::kHeld);
  // The lock file stays for the next holder.
  EXPECT_TRUE(fs::exists(lockPath));
}

TEST(FileLock, WithoutAFolderThereIsNoLockFile) {
  TestFolder folder;
  EXPECT_EQ(AcquireShort(folder / "missing" / "base.ini.lock").state(), State::kUnavailable);
}

TEST(FileLock, LockFileLiesBesideTheSymbolicLinksTarget) {
  TestFolder folder;
  fs::create_directory(folder / "data");
  fs::create_symlink("data/real.ini", folder / "base.ini");
  EXPECT_EQ(LockFileOf(folder.File("base.ini")), folder / "data" / "real.ini.lock");
  EXPECT_EQ(LockFileOf(folder.File("plain.ini")), folder / "plain.ini.lock");
}

// Sets the umask for the test's duration.
class Umask {
 public:
  explicit Umask(mode_t mask) : old_(::umask(mask)) {}
  ~Umask() { ::umask(old_); }

 private:
  mode_t old_;
};

TEST(LockBaseFile, ANewLockFileMayBeOpenedByExactlyThoseWhoMayWriteTheBase) {
  const Umask mask(022);  // would narrow 0666 to 0644, were it not set exactly
  const struct {
    mode_t base;
    mode_t lock;
  } modes[] = {{0644, 0600}, {0664, 0660}, {0666, 0666}, {0600, 0600}, {0620, 0660}, {0646, 0606}};
  for (const auto& m : modes) {
    SCOPED_TRACE(m.base);
    TestFolder folder;
    const Text base = folder.File("base.ini");
    WriteFileBytes(cp1251::ToPath(base), "");
    ASSERT_EQ(::chmod(cp1251::ToPath(base).c_str(), m.base), 0);
    { const BaseFileLock lock = LockBaseFile(base); }
    EXPECT_EQ(ModeOf(folder / "base.ini.lock"), m.lock);
  }
  // A base still to be made is the umask's 0644: only its owner will write it.
  TestFolder folder;
  { const BaseFileLock lock = LockBaseFile(folder.File("base.ini")); }
  EXPECT_EQ(ModeOf(folder / "base.ini.lock"), 0600u);
}

TEST(LockBaseFile, AnExistingLockFileKeepsItsMode) {
  TestFolder folder;
  const Text base = folder.File("base.ini");
  WriteFileBytes(cp1251::ToPath(base), "");
  WriteFileBytes(folder / "base.ini.lock", "");
  ::chmod((folder / "base.ini.lock").c_str(), 0640);
  { const BaseFileLock lock = LockBaseFile(base); }
  EXPECT_EQ(ModeOf(folder / "base.ini.lock"), 0640u);
}

TEST(LockBaseFile, RaisesWhenTheLockIsNotHeld) {
  TestFolder folder;
  const Text base = folder.File("base.ini");
  fs::create_directory(folder / "base.ini.lock");
  EXPECT_EQ(IniFailure([&] { LockBaseFile(base); }), "Unable to write to " + base.str());
}

}  // namespace
