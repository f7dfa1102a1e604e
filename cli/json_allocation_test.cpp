// The JSON server allocates nothing per simple request once it runs: the request, its arguments
// and its answer reuse storage kept from line to line. A program of its own, since it counts
// every allocation of the process.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>

#include "cli/json_mode.h"

namespace {

std::atomic<long> allocations{0};

// Output that is thrown away without being held.
class Discard : public std::streambuf {
 protected:
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// The allocations of one server run on n copies of request.
long AllocationsFor(const std::string& request, int n) {
  std::string input;
  for (int i = 0; i < n; ++i) input += request + "\n";
  const int fd = ::memfd_create("input", 0);
  EXPECT_EQ(::write(fd, input.data(), input.size()), static_cast<ssize_t>(input.size()));
  ::lseek(fd, 0, SEEK_SET);
  Discard discard;
  std::ostream out(&discard);
  std::ostringstream err;
  const long before = allocations;
  EXPECT_EQ(RunJsonMode(fd, out, err, {}), 0);
  const long made = allocations - before;
  ::close(fd);
  return made;
}

TEST(JsonServer, ASimpleRequestAllocatesNothingOnceRunning) {
  for (const char* request :
       {R"({"op":"NotLang","args":["ghbdtn"]})", R"({"op":"Copy","args":["abcdef",2,3],"id":7})",
        R"({"op":"Sravnit","args":["Кот","кот",true]})"}) {
    AllocationsFor(request, 1);  // what is made once per process, at first use
    const long few = AllocationsFor(request, 10);
    EXPECT_EQ(AllocationsFor(request, 10010), few) << request;
  }
}

}  // namespace

void* operator new(std::size_t n) {
  ++allocations;
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}

void operator delete(void* p) noexcept {
  std::free(p);
}

void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
