#include "base/ini_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/lock/file_lock.h"
#include "base/testing/lock_system_replaced.h"
#include "base/testing/test_folder.h"
#include "toolkit/errors.h"

using namespace lexomat;

namespace {

constexpr std::chrono::milliseconds kShort{100};

// Tells whether a file was replaced, even by one with the same bytes: a rename puts another inode
// at the path. Gives 0 when stat fails, because info starts zeroed.
ino_t Inode(const Text& name) {
  struct stat info {};
  ::stat(cp1251::ToPath(name).c_str(), &info);
  return info.st_ino;
}

// googletest builds a new fixture object for each test, so no test sees the files of another.
class IniFileTest : public ::testing::Test {
 protected:
  TestFolder folder;
  // Built from folder, so it must stay declared after it: members are initialised in the order of
  // their declaration.
  Text file = folder.File("base.ini");
};

TEST_F(IniFileTest, ConstructionTouchesNoFile) {
  { IniFile ini(file); }
  // An empty folder rules out a lock file as well as the INI file itself.
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST_F(IniFileTest, MissingFileReadsEmptyAndIsCreatedByTheFirstWrite) {
  IniFile ini(file);
  // The old entry shows that ReadSections replaces the list's contents, even when there is no file
  // to read.
  std::vector<Text> list{Text("stale")};
  ini.ReadSections(list);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(ini.ReadString(Text("4_0"), Text("?k"), Text("default")), Text("default"));
  // With nothing to delete there is nothing to write, so the file must still be missing
  // afterwards.
  ini.DeleteKey(Text("4_0"), Text("?k"));
  EXPECT_FALSE(std::filesystem::exists(cp1251::ToPath(file)));
  ini.WriteString(Text("4_0"), Text("?k"), Text("v|"));
  EXPECT_EQ(FileBytes(cp1251::ToPath(file)), "[4_0]\r\n?k=v|\r\n");
}

TEST_F(IniFileTest, EveryCallReadsTheFileAsItIsNow) {
  IniFile ini(file);
  WriteFileBytes(cp1251::ToPath(file), "[a]\r\nk=1\r\n");
  EXPECT_EQ(ini.ReadString(Text("a"), Text("k"), Text("")), Text("1"));
  WriteFileBytes(cp1251::ToPath(file), "[a]\r\nk=2\r\n[b]\r\n");
  // Section and key are asked for in the other case than the file has, so this also covers the
  // folding of both names.
  EXPECT_EQ(ini.ReadString(Text("A"), Text("K"), Text("")), Text("2"));
  std::vector<Text> list;
  ini.ReadSections(list);
  EXPECT_EQ(list, (std::vector<Text>{Text("a"), Text("b")}));
  ini.ReadSection(Text("a"), list);
  EXPECT_EQ(list, (std::vector<Text>{Text("k")}));
  ini.DeleteKey(Text("a"), Text("k"));
  // Deleting the last key of a section leaves its header in place.
  EXPECT_EQ(FileBytes(cp1251::ToPath(file)), "[a]\r\n[b]\r\n");
}

// A writer replaces the file while a read-only operation runs: whatever the operation asks,
// also what the reads of its expected key did not need, comes from the version it began with.
TEST_F(IniFileTest, AReadOnlyOperationReadsOneVersionWhateverItAsks) {
  IniFile ini(file);
  const std::filesystem::path path = cp1251::ToPath(file);
  WriteFileBytes(path, "[a]\r\nk=1\r\nj=2\r\n[b]\r\n");
  {
    IniFile::Scope operation(ini, IniFile::Access::kRead);
    ini.ExpectKey(Text("k"));
    std::vector<Text> list;
    ini.ReadSections(list);
    EXPECT_EQ(list, (std::vector<Text>{Text("a"), Text("b")}));
    // The new version is written beside the file and renamed over it, as a replacing writer would
    // do. Writing into the existing file would instead change the bytes under a reader that still
    // has it open.
    WriteFileBytes(folder.path() / "new.ini", "[c]\r\nk=9\r\n");
    std::filesystem::rename(folder.path() / "new.ini", path);
    EXPECT_EQ(ini.ReadString(Text("a"), Text("k"), Text("")), Text("1"));
    EXPECT_EQ(ini.ReadString(Text("a"), Text("j"), Text("")), Text("2"));
    ini.ReadSection(Text("a"), list);
    EXPECT_EQ(list, (std::vector<Text>{Text("k"), Text("j")}));
    ini.ReadSections(list);
    EXPECT_EQ(list, (std::vector<Text>{Text("a"), Text("b")}));
  }
  // The operation is over, so this call sees the new version, where k stands in section c.
  EXPECT_EQ(ini.ReadString(Text("c"), Text("k"), Text("")), Text("9"));
}

TEST_F(IniFileTest, RefusesWhatTheFileCouldNotGiveBack) {
  struct Case {
    Text section, key, value;
  };
  // Each case has a part that would change the meaning of the lines written. The value "v\r\nx=y"
  // would add a line for a key x, and the key "k=" would give "k==v", which is a line of the key
  // "k".
  const std::vector<Case> cases = {
      {Text("a\r"), Text("k"), Text("v")},      {Text("a"), Text("k\n"), Text("v")},
      {Text("a"), Text("k"), Text("v\r\nx=y")}, {Text("a"), Text("k="), Text("v")},
      {Text("a]b"), Text("k"), Text("v")},  // would read back as section "a"
      {Text("a"), Text("[b]"), Text("v")},  // would read back as a header
      {Text("a"), Text("[b"), Text("c]")},  // so would the line "[b=c]"
  };
  const std::string old = "[a]\r\nk=1\r\n";
  WriteFileBytes(cp1251::ToPath(file), old);
  IniFile ini(file);
  for (const Case& c : cases) {
    EXPECT_EQ(IniFailure([&] { ini.WriteString(c.section, c.key, c.value); }),
              "Unable to write to " + file.str())
        << c.section.str() << " " << c.key.str() << " " << c.value.str();
    // Compared within the loop, so that a case that did write is caught there and not blamed on a
    // later one.
    EXPECT_EQ(FileBytes(cp1251::ToPath(file)), old);
  }
}

// "message | errno | reason" of the EIniFileException that action raises.
std::string IniFailureWithCause(const std::function<void()>& action) {
  try {
    action();
  } catch (const EIniFileException& e) {
    return std::string(e.what()) + " | " + std::to_string(e.Errno()) + " | " + e.Reason();
  }
  return "no exception";
}

TEST_F(IniFileTest, AFileThatCannotBeReadFailsEveryCallWithItsCauseAndStays) {
  const std::filesystem::path path = cp1251::ToPath(file);
  const struct {
    const char* label;
    std::function<void()> make;
    int error;
    bool (*stays)(const std::filesystem::path&);
  } kinds[] = {
      {"a folder", [&] { std::filesystem::create_directory(path); }, EISDIR,
       [](const std::filesystem::path& p) { return std::filesystem::is_directory(p); }},
      {"a FIFO", [&] { ::mkfifo(path.c_str(), 0644); }, EINVAL,
       [](const std::filesystem::path& p) { return std::filesystem::is_fifo(p); }},
      {"a symbolic link loop", [&] { std::filesystem::create_symlink(path, path); }, ELOOP,
       [](const std::filesystem::path& p) { return std::filesystem::is_symlink(p); }},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.label);
    std::filesystem::remove(path);
    kind.make();
    IniFile ini(file);
    const std::string cause =
        " | " + std::to_string(kind.error) + " | " + ::strerrordesc_np(kind.error);
    const std::string unread = "Unable to read " + file.str() + cause;
    const std::string unwritten = "Unable to write to " + file.str() + cause;
    std::vector<Text> list;
    EXPECT_EQ(IniFailureWithCause([&] { ini.ReadSections(list); }), unread);
    EXPECT_EQ(IniFailureWithCause([&] { ini.ReadString(Text("a"), Text("k"), Text()); }), unread);
    EXPECT_EQ(IniFailureWithCause([&] { ini.ReadSection(Text("a"), list); }), unread);
    EXPECT_EQ(IniFailureWithCause([&] { ini.DeleteKey(Text("a"), Text("k")); }), unwritten);
    EXPECT_EQ(IniFailureWithCause([&] { ini.WriteString(Text("a"), Text("k"), Text("v")); }),
              unwritten);
    EXPECT_TRUE(kind.stays(path));
  }
}

TEST_F(IniFileTest, AMissingFileOrFolderReadsEmpty) {
  for (const Text& name : {file, folder.File("missing/base.ini"), Text(file.str() + "/base.ini")}) {
    SCOPED_TRACE(name.str());
    WriteFileBytes(cp1251::ToPath(file), "");
    if (name == file) std::filesystem::remove(cp1251::ToPath(file));
    IniFile ini(name);
    std::vector<Text> list{Text("x")};
    ini.ReadSections(list);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(ini.ReadString(Text("a"), Text("k"), Text("d")), Text("d"));
  }
}

TEST_F(IniFileTest, AScopeReadsOnceSeesItsOwnWritesAndWritesOnceAtItsEnd) {
  // LF line ends, so that the result shows which lines were rewritten.
  const std::string old = "[a]\nk=1\n";
  WriteFileBytes(cp1251::ToPath(file), old);
  IniFile ini(file);
  IniFile::Scope operation(ini, IniFile::Access::kChange);
  ini.WriteString(Text("a"), Text("k"), Text("2"));
  ini.WriteString(Text("b"), Text("k"), Text("3"));
  EXPECT_EQ(ini.ReadString(Text("a"), Text("k"), Text("")), Text("2"));
  // The nested Run joins the open operation: its end writes nothing, as the next check shows.
  ini.Run(IniFile::Access::kChange, [&] { ini.DeleteKey(Text("b"), Text("k")); });
  // Changed only in memory so far, and another writer meanwhile is not seen.
  EXPECT_EQ(FileBytes(cp1251::ToPath(file)), old);
  WriteFileBytes(cp1251::ToPath(file), "[a]\r\nk=other\r\n");
  EXPECT_EQ(ini.ReadString(Text("a"), Text("k"), Text("")), Text("2"));
  operation.Commit();
  // The header of a keeps its LF, while the changed line and the new section end in CRLF. Section
  // b stays as a bare header after its key was deleted. "k=other" is gone, because the commit
  // writes the version held by the operation.
  EXPECT_EQ(FileBytes(cp1251::ToPath(file)), "[a]\nk=2\r\n[b]\r\n");
}

TEST_F(IniFileTest, AScopeEndedByAnExceptionLeavesTheFileAsItWas) {
  const std::string old = "[a]\r\nk=1\r\n";
  WriteFileBytes(cp1251::ToPath(file), old);
  IniFile ini(file);
  EXPECT_THROW(ini.Run(IniFile::Access::kChange,
                       [&] {
                         ini.WriteString(Text("a"), Text("k"), Text("2"));
                         throw std::runtime_error("part way");
                       }),
               std::runtime_error);
  EXPECT_EQ(FileBytes(cp1251::ToPath(file)), old);
  // The same object must also have dropped the changed copy: a leftover one would give "2" here.
  EXPECT_EQ(ini.ReadString(Text("a"), Text("k"), Text("")), Text("1"));
}

TEST_F(IniFileTest, AScopeEndedWithoutItsCommitWritesNothing) {
  const std::string old = "[a]\r\nk=1\r\n";
  WriteFileBytes(cp1251::ToPath(file), old);
  IniFile ini(file);
  {
    IniFile::Scope operation(ini, IniFile::Access::kChange);
    ini.WriteString(Text("a"), Text("k"), Text("2"));
  }
  EXPECT_EQ(FileBytes(cp1251::ToPath(file)), old);
  // An inner part that gave up spoils the whole operation, which then reports it.
  EXPECT_EQ(IniFailure([&] {
              IniFile::Scope operation(ini, IniFile::Access::kChange);
              ini.WriteString(Text("a"), Text("k"), Text("2"));
              { IniFile::Scope inner(ini, IniFile::Access::kChange); }
              operation.Commit();
            }),
            "Unable to write to " + file.str());
  EXPECT_EQ(FileBytes(cp1251::ToPath(file)), old);
}

TEST_F(IniFileTest, AChangeWithinAReadOnlyOperationIsRefused) {
  const std::string old = "[a]\r\nk=1\r\n";
  WriteFileBytes(cp1251::ToPath(file), old);
  IniFile ini(file);
  EXPECT_EQ(IniFailure([&] {
              IniFile::Scope operation(ini, IniFile::Access::kRead);
              ini.WriteString(Text("a"), Text("k"), Text("2"));
            }),
            "Unable to write to " + file.str());
  EXPECT_EQ(FileBytes(cp1251::ToPath(file)), old);
  // The refusal leaves no lock file behind either.
  EXPECT_FALSE(std::filesystem::exists(LockFileOf(file)));
}

TEST_F(IniFileTest, ReadsTakeNoLockAndCreateNothing) {
  WriteFileBytes(cp1251::ToPath(file), "[a]\r\nk=1\r\n");
  IniFile ini(file);
  std::vector<Text> list;
  ini.ReadSections(list);
  ini.ReadSection(Text("a"), list);
  EXPECT_EQ(ini.ReadString(Text("a"), Text("k"), Text("")), Text("1"));
  EXPECT_FALSE(ini.ReadStringInNumberedSections(Text("4_"), 3, Text("?k")));
  EXPECT_EQ(list, (std::vector<Text>{Text("k")}));
  EXPECT_FALSE(std::filesystem::exists(LockFileOf(file)));
  // Nor do they wait for a writer's lock: what they read is a whole file anyway.
  const FileLock elsewhere = FileLock::Acquire(LockFileOf(file), 0600, nullptr, kShort);
  ASSERT_EQ(elsewhere.state(), FileLock::State::kHeld);
  LockSystemReplaced system;
  system.CountWaits();
  EXPECT_EQ(ini.ReadString(Text("a"), Text("k"), Text("")), Text("1"));
  EXPECT_EQ(LockSystemReplaced::Waits(), 0);
}

TEST_F(IniFileTest, NothingChangedWritesNothing) {
  // LF line ends and no line end after the last line: a rewrite that normalised either would show
  // in the bytes.
  WriteFileBytes(cp1251::ToPath(file), "[a]\nk=1");
  const ino_t before = Inode(file);
  IniFile ini(file);
  // The names differ from the file's in case alone and the value is equal, so this counts as no
  // change and the file's own spelling stays.
  ini.WriteString(Text("A"), Text("K"), Text("1"));
  ini.DeleteKey(Text("a"), Text("missing"));
  EXPECT_EQ(Inode(file), before);
  EXPECT_EQ(FileBytes(cp1251::ToPath(file)), "[a]\nk=1");
}

TEST_F(IniFileTest, AFailedReplacementIsReportedByTheCommit) {
  WriteFileBytes(cp1251::ToPath(file), "[a]\r\nk=1\r\n");
  IniFile ini(file);
  EXPECT_EQ(IniFailure([&] {
              ini.Run(IniFile::Access::kChange, [&] {
                // A real change is needed here: without one the commit would have nothing to write
                // and could not fail.
                ini.DeleteKey(Text("a"), Text("k"));
                // The file's place is taken between the read and the write.
                std::filesystem::remove(cp1251::ToPath(file));
                // A regular file cannot be renamed over a folder, so the replacement fails when
                // Run commits.
                std::filesystem::create_directory(cp1251::ToPath(file));
              });
            }),
            "Unable to write to " + file.str());
  EXPECT_TRUE(std::filesystem::is_directory(cp1251::ToPath(file)));
}

TEST_F(IniFileTest, AnOperationThatCannotGetTheLockFailsAndWritesNothing) {
  const std::string old = "[a]\r\nk=1\r\n";
  WriteFileBytes(cp1251::ToPath(file), old);
  const FileLock elsewhere = FileLock::Acquire(LockFileOf(file), 0600, nullptr, kShort);
  ASSERT_EQ(elsewhere.state(), FileLock::State::kHeld);
  LockSystemReplaced system;
  system.calls().timeout = kShort;
  IniFile ini(file);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(IniFailure([&] { ini.WriteString(Text("a"), Text("k"), Text("2")); }),
            "Unable to write to " + file.str());
  EXPECT_GE(std::chrono::steady_clock::now() - start, kShort);
  EXPECT_EQ(FileBytes(cp1251::ToPath(file)), old);
}

TEST_F(IniFileTest, InAReadOnlyFolderReadsGoOnWithoutALockAndWritesFail) {
  // Permission bits stop only an unprivileged user, so the check runs as one in a child.
  const std::filesystem::path readOnly = folder.path() / "ro";
  // The modes set below let another user reach and read the file but create nothing beside it.
  // Write permission is given back at the end, since entries cannot be removed from a folder
  // without it.
  std::filesystem::create_directory(readOnly);
  const Text name = folder.File("ro/base.ini");
  const std::string old = "[a]\r\nk=1\r\n";
  WriteFileBytes(cp1251::ToPath(name), old);
  ::chmod(folder.path().c_str(), 0755);
  ::chmod(cp1251::ToPath(name).c_str(), 0644);
  ::chmod(readOnly.c_str(), 0555);
  // A failed expectation in the child would not reach the parent's test result, so the child
  // reports by exit code: 10 for the change of user, 11 for the read, 12 for the write. _exit also
  // skips destructors and exit handlers, so the child does not tear down the fixture that the
  // parent still uses.
  const pid_t child = ::fork();
  if (child == 0) {
    // The group goes first: once the user is changed, the process may no longer change its group.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(10);
    IniFile ini(name);
    if (ini.ReadString(Text("a"), Text("k"), Text("")) != Text("1")) ::_exit(11);
    if (IniFailure([&] { ini.WriteString(Text("a"), Text("k"), Text("2")); }) !=
        "Unable to write to " + name.str()) {
      ::_exit(12);
    }
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // The raw status is printed on failure; on Linux it holds the exit code times 256, so a failed
  // read (11) shows as 2816. A child ended by a signal fails WIFEXITED.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(FileBytes(cp1251::ToPath(name)), old);
  EXPECT_FALSE(std::filesystem::exists(readOnly / "base.ini.lock"));
  ::chmod(readOnly.c_str(), 0755);
}

}  // namespace
