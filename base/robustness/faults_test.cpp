// Faults of the file system around the base file: a file-size limit, the file removed between
// operations, a folder in its place, a symbolic link, read-only folders and files. Each gives
// EIniFileException "Unable to write to <path>" or its specified result, and no entry of the
// folder changes other than the base file and its lock file.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "base/robustness/bot_on.h"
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

// 18 bytes in the base's own CP1251: 7 for the section line and 11 for the entry line. The tests
// compare files with it byte by byte, and the file-size test builds its limit on its length.
const std::string kSample = "[4_0]\r\n?\xEA\xEE\xF2=\xEC\xFF\xF3|\r\n";  // ?кот=мяу|

Text T(const char* utf8) {
  return cp1251::FromUtf8(utf8);
}

// The message of the EIniFileException that operation raises, or "no exception".
std::string WriteError(const std::function<void()>& operation) {
  // Only EIniFileException is turned into text; any other exception passes through and fails the
  // test. An operation that returns 0 without raising also gives "no exception", so the result
  // tells a refusal by exception from a quiet one.
  try {
    operation();
  } catch (const EIniFileException& e) {
    return e.what();
  }
  return "no exception";
}

class Faults : public ::testing::Test {
 protected:
  std::string Unable() const { return "Unable to write to " + base_.string(); }

  std::set<std::string> OthersChanged(const FolderSnapshot& before) const {
    // The second snapshot is taken at the moment of the call, so it has to follow the operation
    // under test. A temporary file left behind would appear here under its own name.
    return ChangedBesidesTheBase(before, folder_.path(), "123.ini");
  }

  TestFolder folder_;
  fs::path base_ = folder_ / "123.ini";
};

TEST_F(Faults, AWritePastTheFileSizeLimitFailsAndLeavesTheFile) {
  WriteFileBytes(base_, kSample);
  const FolderSnapshot before = Snapshot(folder_.path());
  // The size limit and the ignored signal hold for a whole process, so they are set in a child and
  // the test process can still write its own files.
  const ChildOutcome outcome = RunInChild([&] {
    // The limit is 18 + 64 = 82 bytes: the sample fits, but the sample with 200 more letters does
    // not. SIGXFSZ would by default kill the child at the limit; once it is ignored, the write
    // fails with an error that the library can report.
    const rlimit limit{kSample.size() + 64, kSample.size() + 64};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::signal(SIGXFSZ, SIG_IGN);
    const auto bot = BotOn(base_);
    return WriteError([&] { bot->AddVoprosOtvet(T("кот"), Text(std::string(200, 'x'))); });
  });
  EXPECT_EQ(outcome.output, Unable());
  EXPECT_EQ(FileBytes(base_), kSample);
  EXPECT_EQ(OthersChanged(before), std::set<std::string>{});
}

TEST_F(Faults, ABaseFileRemovedBetweenOperationsReadsEmptyAndIsWrittenAgain) {
  const auto bot = BotOn(base_);
  ASSERT_EQ(bot->AddVoprosOtvet(T("кот"), T("мяу")), 1);
  fs::remove(base_);

  // The same bot wrote this answer before the file was removed, so an empty result shows that it
  // reads the file again and does not answer from memory.
  EXPECT_EQ(bot->GetOtvet(T("кот")), Text());
  EXPECT_EQ(bot->count, -1);
  EXPECT_EQ(bot->DeleteVopros(T("кот")), 0);
  EXPECT_FALSE(fs::exists(base_)) << "a read or a refused change created the file";

  EXPECT_EQ(bot->AddVoprosOtvet(T("пёс"), T("гав")), 1);
  // Only the new question is there: кот went with the removed file and the bot does not bring it
  // back.
  EXPECT_EQ(FileBytes(base_), "[4_0]\r\n?\xEF\xB8\xF1=\xE3\xE0\xE2|\r\n");  // ?пёс=гав|
}

TEST_F(Faults, AFolderInTheBaseFilesPlaceFailsReadsAndWrites) {
  fs::create_directory(base_);
  WriteFileBytes(base_ / "inside", "kept");
  const auto bot = BotOn(base_);
  const FolderSnapshot before = Snapshot(folder_.path());

  EXPECT_EQ(IniFailure([&] { bot->GetOtvet(T("кот")); }), "Unable to read " + base_.string());
  EXPECT_EQ(WriteError([&] { bot->DeleteVopros(T("кот")); }), Unable());
  EXPECT_EQ(WriteError([&] { bot->AddVoprosOtvet(T("кот"), T("мяу")); }), Unable());
  EXPECT_EQ(WriteError([&] { bot->base->WriteVopros(T("кот"), T("мяу")); }), Unable());

  std::set<std::string> changed = ChangedEntries(before, Snapshot(folder_.path()));
  changed.erase("123.ini.lock");
  EXPECT_EQ(changed, std::set<std::string>{}) << "the folder or its content changed";
}

TEST_F(Faults, ABaseFileThatIsASymbolicLinkStaysOneAndItsTargetIsWritten) {
  fs::create_directory(folder_ / "real");
  const fs::path target = folder_ / "real" / "base.ini";
  WriteFileBytes(target, kSample);
  // A relative link target counts from the link's folder, not from the working directory of the
  // process, so the library has to resolve it that way to reach the file.
  fs::create_symlink("real/base.ini", base_);
  const FolderSnapshot before = Snapshot(folder_.path());

  EXPECT_EQ(BotOn(base_)->AddVoprosOtvet(T("кот"), T("мур")), 1);

  ASSERT_TRUE(fs::is_symlink(base_));
  EXPECT_EQ(fs::read_symlink(base_), "real/base.ini");
  EXPECT_EQ(FileBytes(target), "[4_0]\r\n?\xEA\xEE\xF2=\xEC\xFF\xF3|\xEC\xF3\xF0|\r\n");
  EXPECT_TRUE(fs::exists(folder_ / "real" / "base.ini.lock")) << "the lock lies beside the target";
  std::set<std::string> changed = ChangedEntries(before, Snapshot(folder_.path()));
  // The full set also proves that no 123.ini.lock was made beside the link. Writers coming through
  // the link and through the real path thus meet at one lock.
  EXPECT_EQ(changed, (std::set<std::string>{"real/base.ini", "real/base.ini.lock"}));
}

TEST_F(Faults, AChainOfLinksIsFollowedToItsEnd) {
  // The chain goes through a link in the same folder and then into another folder, so following
  // just one link would stop at middle.ini.
  TestFolder elsewhere;
  const fs::path target = elsewhere / "base.ini";
  WriteFileBytes(target, kSample);
  fs::create_symlink(target, folder_ / "middle.ini");
  fs::create_symlink("middle.ini", base_);

  EXPECT_EQ(BotOn(base_)->DeleteVopros(T("кот")), 1);

  EXPECT_TRUE(fs::is_symlink(base_));
  EXPECT_TRUE(fs::is_symlink(folder_ / "middle.ini"));
  // Deleting the only question removes its line but keeps the section header.
  EXPECT_EQ(FileBytes(target), "[4_0]\r\n");
  EXPECT_FALSE(fs::exists(folder_ / "123.ini.lock"));
}

TEST_F(Faults, AReplacedFileKeepsItsPermissions) {
  WriteFileBytes(base_, kSample);
  // This is mode 0640. A write puts a new file in the old one's place, so the mode survives only
  // if it is carried over to the new file.
  fs::permissions(base_, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

  EXPECT_EQ(BotOn(base_)->AddVoprosOtvet(T("кот"), T("мур")), 1);

  EXPECT_EQ(fs::status(base_).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// Reads, then the three kinds of change, on a base holding ?кот=мяу|.
std::string ReadThenWrite(const fs::path& base) {
  const auto bot = BotOn(base);
  // The order matters: if the delete went through, the edit would find no question and could not
  // show its own refusal. The answer is turned into UTF-8 to match the literal in Expected.
  std::string report = "read " + cp1251::ToUtf8(bot->GetOtvet(T("кот")));
  report += "; add: " + WriteError([&] { bot->AddVoprosOtvet(T("кот"), T("мур")); });
  report += "; delete: " + WriteError([&] { bot->DeleteVopros(T("кот")); });
  report += "; edit: " + WriteError([&] { bot->EditOtvet(T("кот"), T("мяу"), T("мур")); });
  return report;
}

// These tests run the operations through RunUnprivileged, since root passes over permission bits
// and would see no fault at all.
class ReadOnly : public Faults {
 protected:
  void SetUp() override {
    // The temporary folder must be passable for the unprivileged user.
    fs::permissions(folder_.path(), fs::perms::others_read | fs::perms::others_exec,
                    fs::perm_options::add);
  }

  std::string Expected() const {
    const std::string unable = "Unable to write to " + base_.string();
    // The wording and order must match the report of ReadThenWrite exactly.
    return "read мяу; add: " + unable + "; delete: " + unable + "; edit: " + unable;
  }
};

TEST_F(ReadOnly, AReadOnlyFolderAndFileAreReadWithoutALockAndRefuseWrites) {
  WriteFileBytes(base_, kSample);
  fs::permissions(base_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // The folder loses its write permission last, because the base file could not be created in it
  // afterwards.
  fs::permissions(folder_.path(), fs::perms::owner_write, fs::perm_options::remove);
  const FolderSnapshot before = Snapshot(folder_.path());

  const auto report = RunUnprivileged([&] { return ReadThenWrite(base_); });
  if (!report) GTEST_SKIP() << "cannot drop root privileges to nobody here";

  EXPECT_EQ(*report, Expected());
  EXPECT_EQ(ChangedEntries(before, Snapshot(folder_.path())), std::set<std::string>{})
      << "not even a lock file can be made in a read-only folder";
}

// A read-only file refuses writes even where its folder would allow replacing it.
TEST_F(ReadOnly, AReadOnlyFileInAWritableFolderRefusesWrites) {
  WriteFileBytes(base_, kSample);
  fs::permissions(base_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // Mode 0777 without the sticky bit lets any user create files here and rename them over the
  // base, so the only thing left to refuse the write is the file's own mode.
  fs::permissions(folder_.path(), fs::perms::all);
  const FolderSnapshot before = Snapshot(folder_.path());

  const auto report = RunUnprivileged([&] { return ReadThenWrite(base_); });
  if (!report) GTEST_SKIP() << "cannot drop root privileges to nobody here";

  EXPECT_EQ(*report, Expected());
  EXPECT_EQ(FileBytes(base_), kSample);
  // A lock file may appear in this folder, unlike in the read-only one, so it is left out of the
  // comparison.
  EXPECT_EQ(OthersChanged(before), std::set<std::string>{});
}

}  // namespace
