#include "bench/file_lines.h"

#include "bench/base_file.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

using namespace lexomat;

namespace {

// The lines as the base file's readers take them, found byte by byte.
std::vector<std::string> StraightLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (text[i] == '\n' || text[i] == '\r') {
      lines.push_back(line);
      line.clear();
    } else {
      line += text[i];
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::vector<std::string> LinesOf(const FileLines& lines) {
  std::vector<std::string> all;
  for (std::size_t i = 0; i < lines.size(); ++i) all.emplace_back(lines[i]);
  return all;
}

TEST(FileLines, EndsLinesAtCrLfLfAndCr) {
  const struct {
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb", {"a", "b"}},        // no end on the last line
      {"a\rb\r", {"a", "b"}},      // lone CRs
      {"\r\n\r\n", {"", ""}},      // empty lines
      {"a\r\r\n", {"a", ""}},      // a CR before CR LF
      {"a\n\rb", {"a", "", "b"}},  // LF CR
      {std::string(40, 'x') + "\r\n" + std::string(20, 'y'),
       {std::string(40, 'x'), std::string(20, 'y')}},
  };
  for (const auto& c : cases) EXPECT_EQ(LinesOf(FileLines(ByteBuffer(c.text))), c.lines) << c.text;
}

// Texts of CRs, LFs and letters, long enough to cross many steps of sixteen bytes.
TEST(FileLines, FindsTheLinesThatAByteByByteSplitFinds) {
  std::mt19937 random(20261222);
  const char bytes[] = {'a', 'b', '\r', '\n', '\r', '\n', 'c'};
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    for (std::size_t n = random() % 100; n > 0; --n) {
      text += random() % 3 == 0 ? bytes[random() % 7] : 'x';
    }
    ASSERT_EQ(LinesOf(FileLines(ByteBuffer(text))), StraightLines(text)) << text;
  }
}

// A memo that let go of its lines reads back the version it showed, though another replaced the
// file at the path meanwhile.
TEST(FileLines, ReadsTheSameVersionBack) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("file-lines-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::filesystem::path path = folder / "123.ini";
  std::ofstream(path, std::ios::binary) << "a\r\nb";
  FileLines lines = readLines(QString::fromStdString(path.string()));
  std::ofstream(folder / "next.ini", std::ios::binary) << "new";
  std::filesystem::rename(folder / "next.ini", path);
  lines.letGo();
  EXPECT_TRUE(lines.isLetGo());
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines.readBack(), 0);
  EXPECT_EQ(LinesOf(lines), (std::vector<std::string>{"a", "b"}));
  // Lines without a file keep their bytes: there is nothing to read them back from.
  FileLines own(ByteBuffer(std::string_view("x")));
  own.letGo();
  EXPECT_EQ(own[0], "x");
  std::filesystem::remove_all(folder);
}

}  // namespace
