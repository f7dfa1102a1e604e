// Log never waits on its file: a FIFO without a reader, a full pipe, a terminal that takes no
// more output each get nothing (as a file that cannot be opened does) and Log returns at once;
// a FIFO with a reader gets the line. Each call runs in a child, so that a wait shows as a child
// still running rather than as a test that never ends.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "base/robustness/child_process.h"
#include "base/testing/test_folder.h"
#include "base/vbot.h"
#include "gtest/gtest.h"

using namespace lexomat;

namespace fs = std::filesystem;

namespace {

// "returned" when body's child ended within two seconds, else "waits" (the child is killed).
std::string Outcome(const std::function<std::string()>& body) {
  Child child(body);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (child.Running() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (child.Running()) return "waits";
  const ChildOutcome outcome = child.Wait();
  return outcome.status == 0 ? "returned" + outcome.output : "ended by " + outcome.output;
}

std::string LogTo(const fs::path& file) {
  return Outcome([file]() -> std::string {
    vBot().Log(Text(file.string()), Text("line"));
    return "";
  });
}

// Writes into fd (non-blocking) until it takes no more.
void Fill(int fd) {
  const std::string block(4096, 'x');
  while (::write(fd, block.data(), block.size()) > 0) {
  }
}

TEST(Log, AFifoWithoutReaderGetsNothingAndLogReturns) {
  TestFolder folder;
  const fs::path fifo = folder / "f";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(LogTo(fifo), "returned");
}

TEST(Log, AFifoWithAReaderGetsTheLine) {
  TestFolder folder;
  const fs::path fifo = folder / "f";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(LogTo(fifo), "returned");
  char got[16] = {};
  EXPECT_EQ(::read(reader, got, sizeof got), 6);
  EXPECT_EQ(std::string(got), "line\r\n");
  ::close(reader);
}

TEST(Log, AFullPipeGetsNothingAndLogReturns) {
  TestFolder folder;
  const fs::path fifo = folder / "f";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  Fill(writer);
  EXPECT_EQ(LogTo(fifo), "returned");
  ::close(writer);
  ::close(reader);
}

TEST(Log, ATerminalThatTakesNoMoreGetsNothingAndDoesNotBecomeTheProcesssOwn) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const fs::path terminal = ::ptsname(master);
  // Nobody reads the master, so the terminal's buffers fill up.
  const int slave = ::open(terminal.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(slave, 0);
  Fill(slave);
  const std::string outcome = Outcome([&]() -> std::string {
    ::setsid();  // no terminal of its own, so that opening one could make it so
    vBot().Log(Text(terminal.string()), Text("line"));
    const int own = ::open("/dev/tty", O_RDWR | O_CLOEXEC);
    return own < 0 ? "" : ", took the terminal";
  });
  EXPECT_EQ(outcome, "returned");
  ::close(slave);
  ::close(master);
}

}  // namespace
