#include "base/write_all.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <thread>
#include <vector>

using namespace lexomat;

namespace {

// Everything that arrives at the reading end of a pipe until it is closed.
std::string Drain(int fd) {
  std::string bytes;
  char chunk[4096];
  for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;) bytes.append(chunk, n);
  return bytes;
}

// More pieces than one call gathers, empty ones among them, through a pipe that a reader drains
// meanwhile.
TEST(WriteAll, WritesThePiecesInOrderAsIfJoined) {
  std::vector<std::string> owned;
  std::string joined;
  for (int i = 0; i < 3000; ++i) {
    owned.push_back(i % 7 == 0 ? std::string() : std::string(1 + i % 300, char('a' + i % 26)));
    joined += owned.back();
  }
  const std::vector<std::string_view> pieces(owned.begin(), owned.end());
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  std::string received;
  std::thread reader([&] { received = Drain(ends[0]); });
  EXPECT_TRUE(WriteAll(ends[1], pieces));
  ::close(ends[1]);
  reader.join();
  ::close(ends[0]);
  EXPECT_EQ(received, joined);
}

TEST(WriteAll, ReportsAFailedWrite) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ::close(ends[0]);
  const std::vector<std::string_view> pieces = {"a", "b"};
  // A pipe without reader fails with EPIPE once SIGPIPE is ignored.
  const auto previous = ::signal(SIGPIPE, SIG_IGN);
  EXPECT_FALSE(WriteAll(ends[1], pieces));
  ::signal(SIGPIPE, previous);
  ::close(ends[1]);
}

}  // namespace
