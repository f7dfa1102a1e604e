#include "cli/standard_input.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <sstream>
#include <string>
#include <thread>

#include "cli/plain_mode.h"

using namespace lexomat;

namespace {

// A file descriptor that reads as bytes: a regular file in memory, or a pipe fed by a thread.
class Input {
 public:
  Input(const std::string& bytes, bool pipe) {
    if (!pipe) {
      fd_ = ::memfd_create("input", 0);
      EXPECT_EQ(::write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
      ::lseek(fd_, 0, SEEK_SET);
      return;
    }
    int ends[2];
    EXPECT_EQ(::pipe(ends), 0);
    fd_ = ends[0];
    // Writing needs a thread of its own: a pipe holds less than the 300000 bytes of the larger
    // rows, so a write from the test's thread would block before reading began.
    writer_ = std::thread([bytes, fd = ends[1]] {
      // A reader that stops early makes the write fail, which must not end the tests.
      sigset_t pipeSignal;
      sigemptyset(&pipeSignal);
      sigaddset(&pipeSignal, SIGPIPE);
      pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
      for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;  // the reader stopped early
        done += static_cast<std::size_t>(n);
      }
      ::close(fd);
    });
  }
  // The read end must be closed before the join: a writer blocked on a full pipe is released only
  // by that.
  ~Input() {
    ::close(fd_);
    if (writer_.joinable()) writer_.join();
  }
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
  std::thread writer_;
};

TEST(ReadWhole, ReadsEverythingUpToTheLimit) {
  const struct {
    std::size_t size, limit;
    InputStatus status;
  } rows[] = {
      {0, 0, InputStatus::kRead},
      {0, 10, InputStatus::kRead},
      {3, 3, InputStatus::kRead},
      {4, 3, InputStatus::kTooLong},
      {1, 0, InputStatus::kTooLong},
      {1, 1, InputStatus::kRead},  // the smallest limits, where a first block may be empty
      {2, 1, InputStatus::kTooLong},
      {2, 2, InputStatus::kRead},
      {300000, 300000, InputStatus::kRead},  // beyond a pipe's buffer and the first block
      {300001, 300000, InputStatus::kTooLong},
      {300000, 1000000, InputStatus::kRead},
  };
  for (bool pipe : {false, true}) {
    for (const auto& row : rows) {
      std::string bytes(row.size, '\0');
      for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
      const Input input(bytes, pipe);
      std::string read = "old";
      EXPECT_EQ(ReadWhole(input.fd(), row.limit, read), row.status)
          << row.size << " of " << row.limit << (pipe ? " from a pipe" : " from a file");
      EXPECT_EQ(read, row.status == InputStatus::kRead ? bytes : "") << row.size;
    }
  }
}

TEST(ReadWhole, AFailedReadSaysWhy) {
  const int folder = ::open("/", O_RDONLY | O_DIRECTORY);
  std::string read;
  EXPECT_EQ(ReadWhole(folder, 100, read), InputStatus::kReadError);
  EXPECT_EQ(errno, EISDIR);
  ::close(folder);
  EXPECT_EQ(ReadWhole(-1, 100, read), InputStatus::kReadError);
  EXPECT_EQ(errno, EBADF);
}

TEST(PlainMode, StandardInputBeyondTheLimitIsRefused) {
  for (const auto& [input, status, out, errStart] : {
           std::tuple{"ghb", 0, "при\n", ""},
           std::tuple{"ghbd", 2, "", "lexomat-cli: standard input is longer than 3 bytes"},
       }) {
    // ghb is exactly 3 bytes and passes; ghbd is one more and is refused before the operation
    // prints anything.
    const Input in(input, true);
    std::ostringstream o, e;
    EXPECT_EQ(RunPlainMode({"NotLang", "-"}, {.input = in.fd(), .maxInput = 3}, o, e), status);
    EXPECT_EQ(o.str(), out) << input;
    EXPECT_TRUE(e.str().starts_with(errStart)) << e.str();
  }
}

}  // namespace
