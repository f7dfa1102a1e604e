// A failed write says why beside its message, which stays "Unable to write to <path>": the
// system's error (its errno and text) for a read-only file or folder, a removed folder, a folder
// in the file's place or a file-size limit, and the lock's own reason when another process
// holds it for the whole wait, here a stopped one that never lets go.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "base/lock/file_lock.h"
#include "base/robustness/child_process.h"
#include "base/testing/file_bytes.h"
#include "base/testing/lock_system_replaced.h"
#include "base/testing/test_folder.h"
#include "base/vbot.h"
#include "base/vdataforbase.h"
#include "gtest/gtest.h"
#include "toolkit/errors.h"

using namespace lexomat;

namespace fs = std::filesystem;

namespace {

// "message | errno | reason | file name" of the EIniFileException that adding an answer to a
// bot on base raises; "no exception" when it raises none.
std::string Failure(const fs::path& base) {
  vBot bot;
  bot.base = std::make_unique<vDataForBase>(Text(base.string()));
  try {
    bot.AddVoprosOtvet(Text(Text("q")), Text(std::string(100, 'a')));
  } catch (const EIniFileException& e) {
    return std::string(e.what()) + " | " + std::to_string(e.Errno()) + " | " + e.Reason() + " | " +
           e.FileName().str();
  }
  return "no exception";
}

std::string Expected(const fs::path& base, int error, const std::string& reason) {
  return "Unable to write to " + base.string() + " | " + std::to_string(error) + " | " + reason +
         " | " + base.string();
}

TEST(FailureReasons, TheSystemsErrorComesBesideTheMessage) {
  const struct {
    const char* label;
    std::function<void(const TestFolder&, const fs::path&)> make;
    int error;
    bool unprivileged;  // the rights to pass over permission bits would hide the fault
  } faults[] = {
      {"a read-only file",
       [](const TestFolder&, const fs::path& base) {
         fs::permissions(base, fs::perms::owner_read);
       },
       EACCES, true},
      {"a read-only folder",
       [](const TestFolder& f, const fs::path&) {
         fs::permissions(f.path(), fs::perms::owner_read | fs::perms::owner_exec);
       },
       EACCES, true},
      {"a removed folder", [](const TestFolder& f, const fs::path&) { fs::remove_all(f.path()); },
       ENOENT, false},
      {"a folder in the file's place",
       [](const TestFolder&, const fs::path& base) {
         fs::remove(base);
         fs::create_directory(base);
       },
       EISDIR, false},
  };
  for (const auto& fault : faults) {
    SCOPED_TRACE(fault.label);
    TestFolder folder;
    const fs::path base = folder / "123.ini";
    WriteFileBytes(base, "");
    if (fault.unprivileged) ::chown(folder.path().c_str(), kNobody, kNobody);
    if (fault.unprivileged) ::chown(base.c_str(), kNobody, kNobody);
    fault.make(folder, base);
    const auto seen = fault.unprivileged ? RunUnprivileged([&] { return Failure(base); })
                                         : std::optional<std::string>(Failure(base));
    if (!seen) GTEST_SKIP() << "cannot drop root privileges to nobody here";
    EXPECT_EQ(*seen, Expected(base, fault.error, ::strerrordesc_np(fault.error)));
  }
}

TEST(FailureReasons, AFileSizeLimitGivesFileTooLarge) {
  TestFolder folder;
  const fs::path base = folder / "123.ini";
  WriteFileBytes(base, "");
  const ChildOutcome outcome = RunInChild([&] {
    const rlimit limit{64, 64};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::signal(SIGXFSZ, SIG_IGN);
    return Failure(base);
  });
  EXPECT_EQ(outcome.output, Expected(base, EFBIG, "File too large"));
}

TEST(FailureReasons, AStoppedHolderOfTheLockGivesTheLocksReasonAfterTheWait) {
  TestFolder folder;
  LockSystemReplaced system;
  system.calls().timeout = std::chrono::milliseconds(300);
  const fs::path base = folder / "123.ini";
  WriteFileBytes(base, "");
  Child holder([&]() -> std::string {
    const BaseFileLock lock = LockBaseFile(Text(base.string()));
    ReportToParent("L");
    ::raise(SIGSTOP);
    return "";
  });
  ASSERT_EQ(holder.Read(1), "L");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Failure(base), Expected(base, 0, "another process held the lock for 0.3 s"));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(290));
  ::kill(holder.pid(), SIGKILL);
}

}  // namespace
