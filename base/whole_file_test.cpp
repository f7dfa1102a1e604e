#include "base/whole_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "base/testing/test_folder.h"

namespace fs = std::filesystem;

namespace {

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
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  }
}

TEST(ReadWholeFile, FollowsASymbolicLink) {
  TestFolder folder;
  WriteFileBytes(folder / "real.ini", "x");
  fs::create_symlink("real.ini", folder / "base.ini");
  EXPECT_EQ(ReadWholeFile(folder / "base.ini").bytes, "x");
}

}  // namespace
