#include "base/whole_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "base/testing/test_folder.h"

using namespace lexomat;

namespace fs = std::filesystem;

namespace {

// The length is given because a plain literal would end at the zero byte and leave four bytes
// instead of six.
const std::string kBytes("a\r\nb\0c", 6);

TEST(ReadWholeFile, GivesTheBytesOfARegularFileAndWhyAnythingElseCannotBeRead) {
  const struct {
    const char* label;
    std::function<void(const fs::path&)> make;
    int error;
    std::string bytes;
  } files[] = {
      {"a file", [](const fs::path& p) { WriteFileBytes(p, kBytes); }, 0, kBytes},
      {"an empty file", [](const fs::path& p) { WriteFileBytes(p, ""); }, 0, ""},
      {"nothing", [](const fs::path&) {}, ENOENT, ""},
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }, EISDIR, ""},
      // A FIFO without a writer would make a plain open wait for ever.
      {"a FIFO", [](const fs::path& p) { ::mkfifo(p.c_str(), 0600); }, EINVAL, ""},
      {"one byte more than a Text holds",
       [](const fs::path& p) {
         WriteFileBytes(p, "[a]\r\n");
         fs::resize_file(p, kMaxFileBytes + 1);
       },
       EFBIG, ""},
  };
  for (const auto& file : files) {
    SCOPED_TRACE(file.label);
    TestFolder folder;
    const fs::path path = folder / "base.ini";
    file.make(path);
    const auto start = std::chrono::steady_clock::now();
    const WholeFile read = ReadWholeFile(path);
    EXPECT_EQ(read.error, file.error);
    EXPECT_EQ(read.bytes, file.bytes);
    const WholeFileOf<ByteBuffer> buffer = ReadWholeFileBuffer(path);
    EXPECT_EQ(buffer.error, file.error);
    EXPECT_EQ(buffer.bytes.view(), file.bytes);
    ByteBuffer reused("left from before");
    EXPECT_EQ(ReadWholeFileInto(path, reused), file.error);
    EXPECT_EQ(reused.view(), file.bytes);
    ReadableFile open(path);
    EXPECT_EQ(open.error(), file.error);
    ByteBuffer again("left from before");
    EXPECT_EQ(open.ReadWhole(again), file.error);
    EXPECT_EQ(again.view(), file.bytes);
    std::string pieces;
    EXPECT_EQ(open.ReadLines([&](std::string_view lines) { pieces += lines; }), file.error);
    EXPECT_EQ(pieces, file.bytes);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  }
}

// A read's end (0 bytes) is no interruption, whatever errno a call before it left behind. Run in
// a child that an alarm ends, since a read that takes the end for one never returns.
TEST(ReadWholeFile, EndsAtTheEndWhenErrnoWasLeftAtEINTR) {
  TestFolder folder;
  const fs::path path = folder / "base.ini";
  WriteFileBytes(path, kBytes);
  const pid_t child = ::fork();
  if (child == 0) {
    ::alarm(2);
    errno = EINTR;
    const bool whole = ReadWholeFile(path).bytes == kBytes;
    errno = EINTR;
    ByteBuffer buffer;
    const bool into = ReadWholeFileInto(path, buffer) == 0 && buffer.view() == kBytes;
    ReadableFile file(path);
    std::string lines;
    errno = EINTR;
    const bool byLines =
        file.ReadLines([&](std::string_view run) { lines += run; }) == 0 && lines == kBytes;
    ::_exit(whole && into && byLines ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status)) << "the read did not end";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(ReadWholeFile, FollowsASymbolicLink) {
  TestFolder folder;
  WriteFileBytes(folder / "real.ini", "x");
  fs::create_symlink("real.ini", folder / "base.ini");
  EXPECT_EQ(ReadWholeFile(folder / "base.ini").bytes, "x");
}

// Lines of many lengths, a few of them longer than a chunk, with and without a last LF. A chunk
// is half of the processor's second-level cache, from 128 KiB to 512 KiB.
TEST(ReadableFile, ReadsRunsOfWholeLinesThatMakeUpTheFile) {
  constexpr std::size_t kLargestChunk = 512 * 1024;
  std::mt19937 random(20261222);
  for (int round = 0; round < 6; ++round) {
    std::string bytes;
    while (bytes.size() < 3 * kLargestChunk) {
      const std::size_t length = random() % 50 == 0 ? kLargestChunk + 44 * 1024 : random() % 200;
      bytes += std::string(length, static_cast<char>('a' + random() % 26));
      bytes += random() % 4 == 0 ? "\r\n" : "\n";
    }
    if (round % 2 == 1) bytes += "last line without its end";
    TestFolder folder;
    const fs::path path = folder / "base.ini";
    WriteFileBytes(path, bytes);
    ReadableFile file(path);
    std::string read;
    std::size_t runs = 0, unended = 0;
    ASSERT_EQ(file.ReadLines([&](std::string_view lines) {
      ++runs;
      unended += !lines.ends_with('\n');
      read += lines;
    }),
              0);
    EXPECT_EQ(read, bytes);
    EXPECT_GT(runs, 2u);
    EXPECT_EQ(unended, round % 2 == 1 ? 1u : 0u);
  }
}

TEST(ReadableFile, EveryReadGivesTheVersionItOpened) {
  TestFolder folder;
  const fs::path path = folder / "base.ini";
  WriteFileBytes(path, "old\n");
  ReadableFile file(path);
  WriteFileBytes(folder / "new.ini", "new\n");
  // The rename gives the path a new file, while the open descriptor still refers to the old one.
  fs::rename(folder / "new.ini", path);
  std::string lines;
  EXPECT_EQ(file.ReadLines([&](std::string_view run) { lines += run; }), 0);
  ByteBuffer whole;
  // ReadLines has left the offset at the end; ReadWhole goes back to the start first, so it still
  // gets all four bytes.
  EXPECT_EQ(file.ReadWhole(whole), 0);
  EXPECT_EQ(lines, "old\n");
  EXPECT_EQ(whole.view(), "old\n");
}

}  // namespace
