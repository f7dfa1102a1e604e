// LineReader: a stop asked by the idle hook is final, and a line over the limit is skipped whole.
#include "cli/line_reader.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>

namespace {

class Pipe {
 public:
  Pipe() { EXPECT_EQ(::pipe(fds_), 0); }
  ~Pipe() {
    for (int fd : fds_) {
      if (fd >= 0) ::close(fd);
    }
  }
  int in() const { return fds_[0]; }
  void Write(const std::string& bytes) {
    ASSERT_EQ(::write(fds_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

 private:
  int fds_[2] = {-1, -1};
};

// Once the hook said stop, input that arrives later is neither read nor waited for, and the hook
// is not asked again: a stopped reader would otherwise block on a client that keeps its end open.
TEST(LineReader, AStopIsFinalEvenWhenInputArrivesLater) {
  Pipe pipe;
  int asked = 0;
  LineReader reader(pipe.in(), 100, [&] { return ++asked > 1; });
  std::string line;
  EXPECT_EQ(reader.Next(line), LineReader::Status::kEnd);
  pipe.Write("late\n");
  EXPECT_EQ(reader.Next(line), LineReader::Status::kEnd);
  EXPECT_EQ(reader.Next(line), LineReader::Status::kEnd);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(line, "");
}

// The hook runs only when a read would wait: lines already there are read without asking it.
TEST(LineReader, TheHookRunsOnlyBeforeAReadThatWouldWait) {
  Pipe pipe;
  int asked = 0;
  LineReader reader(pipe.in(), 100, [&] { return ++asked, false; });
  pipe.Write("one\ntwo\n");
  std::string line;
  ASSERT_EQ(reader.Next(line), LineReader::Status::kLine);
  EXPECT_EQ(line, "one");
  ASSERT_EQ(reader.Next(line), LineReader::Status::kLine);
  EXPECT_EQ(line, "two");
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(reader.Next(line), LineReader::Status::kEnd);
  EXPECT_EQ(asked, 1);
}

// Lines at and over the limit, the one over it spread over several reads; a last line without
// its '\n' still counts.
TEST(LineReader, ALineOverTheLimitIsSkippedToItsEnd) {
  const std::string bytes = "abcd\n" + std::string(200000, 'x') + "\nef\ngh";
  const int fd = ::memfd_create("input", 0);
  ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  ::lseek(fd, 0, SEEK_SET);
  LineReader reader(fd, 4, [] { return true; });
  std::string line;
  ASSERT_EQ(reader.Next(line), LineReader::Status::kLine);
  EXPECT_EQ(line, "abcd");
  EXPECT_EQ(reader.Next(line), LineReader::Status::kTooLong);
  EXPECT_EQ(line, "");
  ASSERT_EQ(reader.Next(line), LineReader::Status::kLine);
  EXPECT_EQ(line, "ef");
  ASSERT_EQ(reader.Next(line), LineReader::Status::kLine);
  EXPECT_EQ(line, "gh");
  EXPECT_EQ(reader.Next(line), LineReader::Status::kEnd);
  ::close(fd);
}

}  // namespace
