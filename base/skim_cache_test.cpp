#include "base/skim_cache.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "base/testing/test_folder.h"
#include "base/vbot.h"
#include "base/whole_file.h"

using namespace lexomat;

namespace {

constexpr std::int64_t kSecond = 1000000000;

// Waits until the stamp clock has passed the file's change time, as any later write then moves
// it: a tick of the clock at most (a second where the file system keeps whole seconds).
void WaitUntilSettled(const std::filesystem::path& path) {
  const std::int64_t changed = ReadableFile(path).Version()->changedNs;
  const std::int64_t margin = changed % kSecond == 0 ? kSecond : 0;
  while (StampClockNs() <= changed + margin) ::sched_yield();
}

class SkimCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFileBytes(folder / "base.ini", "[4_0]\r\n");
    fd = ::open((folder / "base.ini").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    if (!StampsChanges(fd)) GTEST_SKIP() << "no skim is kept on this file system";
    WaitUntilSettled(folder / "base.ini");
    version = *ReadableFile(folder / "base.ini").Version();
  }
  void TearDown() override {
    if (fd >= 0) ::close(fd);
  }

  // What the cache holds for key, "-" for nothing.
  std::string Held(std::optional<std::string_view> key) {
    const std::string* kept = cache.Find(version, key);
    return kept ? *kept : "-";
  }

  TestFolder folder;
  int fd = -1;
  FileVersion version{};
  SkimCache cache;
};

TEST_F(SkimCacheTest, HoldsEachKeysSkimOfASettledVersion) {
  cache.Store(fd, version, StampClockNs(), "?cat", "[4_0]\r\n?cat=meow|\r\n");
  cache.Store(fd, version, StampClockNs(), std::nullopt, "[4_0]\r\n");
  cache.Store(fd, version, StampClockNs(), "", "[4_0]\r\n=\r\n");
  EXPECT_EQ(Held("?cat"), "[4_0]\r\n?cat=meow|\r\n");
  EXPECT_EQ(Held(std::nullopt), "[4_0]\r\n");
  EXPECT_EQ(Held(""), "[4_0]\r\n=\r\n");
  // Keys are told apart byte for byte, whatever the search makes of their case.
  EXPECT_EQ(Held("?CAT"), "-");
}

// A write in the tick of the read, or before the stamp clock shows it, could keep the change
// time: such a version is read again at every call.
TEST_F(SkimCacheTest, HoldsNothingOfAVersionThatMayStillChangeUnseen) {
  cache.Store(fd, version, version.changedNs, "?cat", "kept");
  cache.Store(fd, version, version.changedNs - 1, std::nullopt, "kept");
  EXPECT_EQ(Held("?cat"), "-");
  EXPECT_EQ(Held(std::nullopt), "-");
  FileVersion whole = version;
  whole.changedNs = version.changedNs / kSecond * kSecond;
  cache.Store(fd, whole, whole.changedNs + kSecond / 2, "?cat", "kept");
  EXPECT_EQ(cache.Find(whole, "?cat"), nullptr);
}

TEST_F(SkimCacheTest, AnotherVersionHoldsNothingOfTheOld) {
  cache.Store(fd, version, StampClockNs(), "?cat", "old");
  FileVersion changed = version;
  for (auto* field : {&changed.changedNs, &changed.identity.modifiedNs}) {
    const std::int64_t kept = *field;
    --*field;
    EXPECT_EQ(cache.Find(changed, "?cat"), nullptr);
    *field = kept;
  }
  changed.identity.size += 1;
  EXPECT_EQ(cache.Find(changed, "?cat"), nullptr);
  cache.Store(fd, changed, StampClockNs(), "?dog", "new");
  EXPECT_EQ(Held("?cat"), "-");
  EXPECT_EQ(*cache.Find(changed, "?dog"), "new");
}

TEST_F(SkimCacheTest, HoldsBoundedSkimsAndDropsTheLeastRecentlyUsed) {
  for (std::size_t i = 0; i <= SkimCache::kMaxSkims; ++i) {
    cache.Store(fd, version, StampClockNs(), std::to_string(i), "kept");
    if (i == 0) continue;
    EXPECT_EQ(Held("0"), "kept");  // used again, so never the least recently used
  }
  EXPECT_EQ(Held("1"), "-");
  EXPECT_EQ(Held(std::to_string(SkimCache::kMaxSkims)), "kept");
  // A quarter of the bound at most, key included.
  const std::string quarter(SkimCache::kMaxBytes / 4 - 3, 'x');
  cache.Store(fd, version, StampClockNs(), "huge", quarter);
  EXPECT_EQ(cache.Find(version, "huge"), nullptr);
  for (int i = 0; i < 8; ++i) {
    cache.Store(fd, version, StampClockNs(), "b" + std::to_string(i), quarter);
    EXPECT_LE(cache.Bytes(), SkimCache::kMaxBytes);
  }
  // Four fit in the bound: the last four.
  EXPECT_NE(cache.Find(version, "b4"), nullptr);
  EXPECT_EQ(cache.Find(version, "b3"), nullptr);
}

// The same size, the same modification time: only the change time tells the versions apart.
constexpr std::string_view kMeow = "[4_0]\r\n?cat=meow|\r\n";
constexpr std::string_view kPurr = "[4_0]\r\n?cat=purr|\r\n";

class SkimmedReads : public ::testing::Test {
 protected:
  vBot& Bot(std::string_view content) {
    WriteFileBytes(path, content);
    bot.base = std::make_unique<vDataForBase>(Text(path.string()));
    return bot;
  }
  // Rewrites the file in place with content and gives it back its modification time.
  void EditInPlaceKeepingTime(std::string_view content) {
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    WriteFileBytes(path, content);
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  }

  TestFolder folder;
  std::filesystem::path path = folder / "base.ini";
  vBot bot;
};

TEST_F(SkimmedReads, AnEditInPlaceThatKeepsSizeAndTimeIsSeen) {
  vBot& b = Bot(kMeow);
  WaitUntilSettled(path);
  EXPECT_EQ(b.GetOtvet(Text("cat")), Text("meow"));
  EXPECT_EQ(b.GetOtvet(Text("cat")), Text("meow"));
  EditInPlaceKeepingTime(kPurr);
  EXPECT_EQ(b.GetOtvet(Text("cat")), Text("purr"));
  EXPECT_EQ(b.VseOtvety(Text("cat")), std::vector<Text>{Text("purr")});
}

// Written, read and written again within one tick of the clock, the two versions may carry the
// same change time: the first is never kept.
TEST_F(SkimmedReads, AnEditInPlaceRightAfterTheReadIsSeen) {
  vBot& b = Bot(kMeow);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(b.GetOtvet(Text("cat")), Text("meow"));
    EditInPlaceKeepingTime(kPurr);
    EXPECT_EQ(b.GetOtvet(Text("cat")), Text("purr"));
    EditInPlaceKeepingTime(kMeow);
  }
}

// Another process edits the file in place, then replaces it through the library under the lock;
// each time the next call answers from what it wrote. The processes wait on each other through
// pipes.
TEST_F(SkimmedReads, AnotherProcesssWritesAreSeenByTheNextCall) {
  vBot& b = Bot(kMeow);
  WaitUntilSettled(path);
  int go[2], done[2];
  ASSERT_EQ(::pipe(go), 0);
  ASSERT_EQ(::pipe(done), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    char c;
    if (::read(go[0], &c, 1) != 1) ::_exit(1);
    WriteFileBytes(path, kPurr);
    if (::write(done[1], "x", 1) != 1) ::_exit(1);
    if (::read(go[0], &c, 1) != 1) ::_exit(1);
    vBot other;
    other.base = std::make_unique<vDataForBase>(Text(path.string()));
    other.EditOtvet(Text("cat"), Text("purr"), Text("hiss"));
    ::_exit(::write(done[1], "x", 1) == 1 ? 0 : 1);
  }
  char c;
  EXPECT_EQ(b.GetOtvet(Text("cat")), Text("meow"));
  EXPECT_EQ(b.GetOtvet(Text("cat")), Text("meow"));
  ASSERT_EQ(::write(go[1], "x", 1), 1);
  ASSERT_EQ(::read(done[0], &c, 1), 1);
  EXPECT_EQ(b.GetOtvet(Text("cat")), Text("purr"));
  WaitUntilSettled(path);
  EXPECT_EQ(b.GetOtvet(Text("cat")), Text("purr"));
  ASSERT_EQ(::write(go[1], "x", 1), 1);
  ASSERT_EQ(::read(done[0], &c, 1), 1);
  EXPECT_EQ(b.GetOtvet(Text("cat")), Text("hiss"));
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_EQ(status, 0);
}

}  // namespace
