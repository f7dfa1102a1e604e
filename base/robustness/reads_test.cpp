// Operations that only read take no lock and change nothing in the folder: no lock file appears
// beside a base file, a read-only one, a FIFO, a device or a folder in its place. A missing base
// reads as empty; one that cannot be read (a FIFO, a device, a folder, a symbolic link loop, a
// file the reader may not read) fails every read with "Unable to read <path>" and its cause. A
// base larger than a Text can be (a sparse file of 2 GiB or of 100 GB) is decided from its size:
// every read and change of it fails, and it is never read into memory or replaced.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iostream>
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
#include "toolkit/errors.h"
#include "toolkit/integer_text.h"

using namespace lexomat;

namespace fs = std::filesystem;

namespace {

const std::string kSample = "[4_0]\r\n?\xEA\xEE\xF2=\xEC\xFF\xF3|\r\n";  // ?кот=мяу|

Text T(const char* utf8) {
  return cp1251::FromUtf8(utf8);
}

// The message and errno of the failure of a read.
std::string ReadFailure(const std::function<void()>& read) {
  try {
    read();
  } catch (const EIniFileException& e) {
    return std::string(e.what()) + " (" + std::to_string(e.Errno()) + ")";
  }
  return "no failure";
}

// Every reading operation of the bot and the storage object, with what each gave; the failure
// of each when the first one fails.
std::string ReadsOf(vBot& bot) {
  const std::string first = ReadFailure([&] { bot.GetOtvet(T("кот")); });
  if (first != "no failure") {
    return first + ", " + ReadFailure([&] { bot.LoadOtvety(T("кот")); }) + ", " +
           ReadFailure([&] { bot.base->ReadOtvety(T("кот")); }) + ", " +
           ReadFailure([&] { bot.base->LastSection(4); });
  }
  std::string report = "GetOtvet " + cp1251::ToUtf8(bot.GetOtvet(T("кот")));
  report += ", count " + IntToStr(bot.count).str();
  report += ", NextOtvet " + cp1251::ToUtf8(bot.NextOtvet());
  bot.LoadOtvety(T("кот"));
  report += ", LoadOtvety " + cp1251::ToUtf8(bot.otvety);
  report += ", ReadOtvety " + cp1251::ToUtf8(bot.base->ReadOtvety(T("кот")));
  report += ", LastSection " + IntToStr(bot.base->LastSection(4)).str();
  return report;
}

TEST(Reads, LeaveTheFolderAsItIs) {
  const struct {
    const char* label;
    std::function<bool(const fs::path&)> make;  // false: cannot be made here
    int error;                  // of every read; -1: the sample is read, 0: the base reads as empty
    bool unprivileged = false;  // the rights to pass over permission bits would hide the fault
  } bases[] = {
      {"a base file", [](const fs::path& b) { return WriteFileBytes(b, kSample), true; }, -1},
      {"a read-only base file",
       [](const fs::path& b) {
         WriteFileBytes(b, kSample);
         fs::permissions(b, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         return true;
       },
       -1},
      {"a base file the reader may not read",
       [](const fs::path& b) {
         WriteFileBytes(b, kSample);
         fs::permissions(b, fs::perms::owner_write);
         return true;
       },
       EACCES, true},
      {"a FIFO", [](const fs::path& b) { return ::mkfifo(b.c_str(), 0666) == 0; }, EINVAL},
      {"a device like /dev/zero",
       [](const fs::path& b) { return ::mknod(b.c_str(), S_IFCHR | 0666, makedev(1, 5)) == 0; },
       EINVAL},
      {"a folder", [](const fs::path& b) { return fs::create_directory(b); }, EISDIR},
      {"a symbolic link loop",
       [](const fs::path& b) { return fs::create_symlink(b.filename(), b), true; }, ELOOP},
      {"nothing", [](const fs::path&) { return true; }, 0},
  };
  const std::string found =
      "GetOtvet мяу, count 0, NextOtvet , LoadOtvety мяу|, ReadOtvety мяу|, LastSection 0";
  const std::string empty =
      "GetOtvet , count -1, NextOtvet , LoadOtvety , ReadOtvety , LastSection 0";
  for (const auto& kind : bases) {
    SCOPED_TRACE(kind.label);
    TestFolder folder;
    const fs::path base = folder / "123.ini";
    vBot bot;
    bot.base = std::make_unique<vDataForBase>(Text(base.string()));
    fs::remove(base);  // the one the constructor made
    if (!kind.make(base)) {
      std::cout << "[ skipped ] " << kind.label << ": cannot be made here\n";
      continue;
    }
    if (kind.unprivileged) ::chown(base.c_str(), kNobody, kNobody);
    const FolderSnapshot before = Snapshot(folder.path());
    const std::string unread =
        "Unable to read " + base.string() + " (" + std::to_string(kind.error) + ")";

    const auto reads = kind.unprivileged ? RunUnprivileged([&] { return ReadsOf(bot); })
                                         : std::optional<std::string>(ReadsOf(bot));
    if (!reads) {
      std::cout << "[ skipped ] " << kind.label << ": cannot drop root privileges here\n";
      continue;
    }
    EXPECT_EQ(*reads, kind.error < 0    ? found
                      : kind.error == 0 ? empty
                                        : unread + ", " + unread + ", " + unread + ", " + unread);

    EXPECT_EQ(ChangedEntries(before, Snapshot(folder.path())), std::set<std::string>{});
  }
}

struct FileIdentity {
  std::uintmax_t size;
  ino_t inode;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

FileIdentity IdentityOf(const fs::path& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return {static_cast<std::uintmax_t>(info.st_size), info.st_ino};
}

TEST(Reads, ABaseLargerThanATextFailsEveryOperationAndIsNeverReplaced) {
  const std::uintmax_t sizes[] = {100'000'000'000u, std::uintmax_t{1} << 31};
  for (const std::uintmax_t size : sizes) {
    SCOPED_TRACE(size);
    TestFolder folder;
    const fs::path base = folder / "123.ini";
    WriteFileBytes(base, kSample);
    fs::resize_file(base, size);  // sparse: the sample, then zeros
    const FileIdentity before = IdentityOf(base);
    vBot bot;
    bot.base = std::make_unique<vDataForBase>(Text(base.string()));

    EXPECT_EQ(ReadFailure([&] { bot.GetOtvet(T("кот")); }),
              "Unable to read " + base.string() + " (" + std::to_string(EFBIG) + ")");
    const std::string unable = "Unable to write to " + base.string();
    EXPECT_EQ(IniFailure([&] { bot.DeleteVopros(T("кот")); }), unable);
    EXPECT_EQ(IniFailure([&] { bot.AddVoprosOtvet(T("кот"), T("мур")); }), unable);
    EXPECT_EQ(IniFailure([&] { bot.base->WriteVopros(T("пёс"), T("гав")); }), unable);

    EXPECT_EQ(IdentityOf(base), before);
    std::set<std::string> entries;
    for (const auto& entry : fs::directory_iterator(folder.path())) {
      entries.insert(entry.path().filename().string());
    }
    EXPECT_EQ(entries, (std::set<std::string>{"123.ini", "123.ini.lock"}));
  }
}

}  // namespace
