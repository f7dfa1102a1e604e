// The atomic replacement under faults and attacks. A flush of the temporary file or a rename that
// fails fails the write with EIniFileException and leaves the old file byte for byte and no
// temporary file; a flush of the folder that fails comes after the new file is in place and is
// passed over. Names planted where temporary files go are passed over, never followed, and never
// fail the write. The temporary file cannot be opened by another user while it is written, and
// the new file keeps the old one's owner, group and mode; other hard links keep the old content.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "base/lock/atomic_file.h"
#include "base/robustness/child_process.h"
#include "base/robustness/folder_snapshot.h"
#include "base/testing/file_bytes.h"
#include "base/testing/lock_system_replaced.h"
#include "base/testing/test_folder.h"
#include "base/vbot.h"
#include "base/vdataforbase.h"
#include "gtest/gtest.h"
#include "toolkit/cp1251.h"

using namespace lexomat;

namespace fs = std::filesystem;

namespace {

const std::string kSample = "[4_0]\r\n?\xEA\xEE\xF2=\xEC\xFF\xF3|\r\n";  // ?кот=мяу|
const std::string kAdded = "[4_0]\r\n?\xEA\xEE\xF2=\xEC\xFF\xF3|\xEC\xF3\xF0|\r\n";  // мяу|мур|

using CallsReplaced = LockSystemReplaced;

bool IsRegularFile(int fd) {
  struct stat info {};
  return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

int FailingFileFsync(int fd) {
  if (!IsRegularFile(fd)) return ::fsync(fd);
  errno = EIO;
  return -1;
}

int FailingFolderFsync(int fd) {
  if (IsRegularFile(fd)) return ::fsync(fd);
  errno = EIO;
  return -1;
}

int FailingRename(const char*, const char*) {
  errno = EIO;
  return -1;
}

class AtomicWrite : public ::testing::Test {
 protected:
  void SetUp() override { WriteFileBytes(base_, kSample); }

  // Adds the answer «мур» to «кот»; gives the message of the exception it raised, or "1".
  std::string AddAnswer() {
    vBot bot;
    bot.base = std::make_unique<vDataForBase>(Text(base_.string()));
    std::string result = IniFailure([&] {
      if (bot.AddVoprosOtvet(cp1251::FromUtf8("кот"), cp1251::FromUtf8("мур")) != 1) {
        throw EIniFileException(Text("refused"));
      }
    });
    return result.empty() ? "1" : result;
  }

  std::set<std::string> OthersChanged(const FolderSnapshot& before) const {
    return ChangedBesidesTheBase(before, folder_.path(), "123.ini");
  }

  TestFolder folder_;
  fs::path base_ = folder_ / "123.ini";
  CallsReplaced seam_;
};

TEST_F(AtomicWrite, AFailedFlushOrRenameLeavesTheOldFileAndNoTemporary) {
  const struct {
    const char* label;
    int (*fsync)(int);
    int (*rename)(const char*, const char*);
  } faults[] = {
      {"the temporary file's flush fails", FailingFileFsync, std::rename},
      {"the rename fails", ::fsync, FailingRename},
  };
  for (const auto& fault : faults) {
    SCOPED_TRACE(fault.label);
    const FolderSnapshot before = Snapshot(folder_.path());
    seam_.calls().fsync = fault.fsync;
    seam_.calls().rename = fault.rename;

    EXPECT_EQ(AddAnswer(), "Unable to write to " + base_.string());

    EXPECT_EQ(FileBytes(base_), kSample);
    EXPECT_EQ(OthersChanged(before), std::set<std::string>{});
  }
}

TEST_F(AtomicWrite, AFailedFlushOfTheFolderLeavesTheNewFileInPlace) {
  const FolderSnapshot before = Snapshot(folder_.path());
  seam_.calls().fsync = FailingFolderFsync;
  EXPECT_EQ(AddAnswer(), "1");
  EXPECT_EQ(FileBytes(base_), kAdded);
  EXPECT_EQ(OthersChanged(before), std::set<std::string>{});
}

std::uint64_t randomCalls = 0;
std::uint64_t Counting() {
  return ++randomCalls;
}

TEST_F(AtomicWrite, NamesPlantedWhereTemporaryFilesGoArePassedOverAndNeverFollowed) {
  WriteFileBytes(folder_ / "victim", "kept");
  const std::string prefix = ".123.ini.tmp-" + std::to_string(::getpid()) + "-";
  const auto randomName = [&](std::uint64_t n) {
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(n));
    return folder_ / (prefix + hex);
  };
  // The names of the next three random values: a link to a file, a dangling link, a file.
  fs::create_symlink(folder_ / "victim", randomName(1));
  fs::create_symlink(folder_ / "made-through-a-link", randomName(2));
  WriteFileBytes(randomName(3), "planted");
  // And every name that a writer numbering its temporaries from 0 would try.
  for (int n = 0; n < 100; ++n) {
    fs::create_symlink(folder_ / "victim", folder_ / (prefix + std::to_string(n)));
  }
  const FolderSnapshot before = Snapshot(folder_.path());
  randomCalls = 0;
  seam_.calls().random = Counting;

  EXPECT_EQ(AddAnswer(), "1");

  EXPECT_EQ(FileBytes(base_), kAdded);
  EXPECT_EQ(randomCalls, 4u) << "the fourth name is free";
  EXPECT_EQ(OthersChanged(before), std::set<std::string>{});
}

// What the temporary file looked like from inside and from another user while it was written.
std::string seenWhileWritten;

int LookingFsync(int fd) {
  if (IsRegularFile(fd)) {
    struct stat info {};
    ::fstat(fd, &info);
    const fs::path temporary = fs::read_symlink("/proc/self/fd/" + std::to_string(fd));
    const auto other = RunUnprivileged([&]() -> std::string {
      const int opened = ::open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
      return opened < 0 && errno == EACCES ? "closed to others" : "open to others";
    });
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
    seenWhileWritten = std::string(mode) + ", " + other.value_or("?");
  }
  return ::fsync(fd);
}

TEST_F(AtomicWrite, TheTemporaryFileIsPrivateWhileItIsWritten) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs a second user: runs as root only";
  // Base and folder open to everybody, so only the temporary file's own mode can keep them out.
  fs::permissions(folder_.path(), fs::perms::all);
  fs::permissions(base_, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                             fs::perms::group_write | fs::perms::others_read |
                             fs::perms::others_write);
  seam_.calls().fsync = LookingFsync;

  EXPECT_EQ(AddAnswer(), "1");

  EXPECT_EQ(seenWhileWritten, "0600, closed to others");
  EXPECT_EQ(fs::status(base_).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
}

TEST_F(AtomicWrite, TheNewFileKeepsOwnerGroupAndModeAndOtherHardLinksKeepTheOldContent) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  ASSERT_EQ(::chown(base_.c_str(), kNobody, kNobody), 0);
  ASSERT_EQ(::chmod(base_.c_str(), 0640), 0);
  fs::create_hard_link(base_, folder_ / "other-link.ini");

  EXPECT_EQ(AddAnswer(), "1");

  struct stat info {};
  ASSERT_EQ(::stat(base_.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, kNobody);
  EXPECT_EQ(info.st_gid, kNobody);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(FileBytes(base_), kAdded);
  EXPECT_EQ(FileBytes(folder_ / "other-link.ini"), kSample);
}

}  // namespace
