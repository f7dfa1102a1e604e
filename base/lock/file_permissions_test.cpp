#include "base/lock/file_permissions.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "base/testing/lock_system_replaced.h"

using namespace lexomat;

namespace {

int umaskCalls = 0;

mode_t CountedUmask(mode_t mask) {
  ++umaskCalls;
  return ::umask(mask);
}

// /proc/self/status as a kernel without its "Umask:" line tells it.
ssize_t StatusWithoutUmask(int, void* bytes, std::size_t count) {
  static bool told = false;
  constexpr std::string_view kStatus = "Name:\tbase_tests\nUmask_not:\t0000\nState:\tR\n";
  if (told || count < kStatus.size()) return told = false, 0;
  told = true;
  std::memcpy(bytes, kStatus.data(), kStatus.size());
  return static_cast<ssize_t>(kStatus.size());
}

// /proc/self/status read as far as "Umask:\t00" of "Umask:\t0027", then failing.
ssize_t StatusCutByAFailure(int, void* bytes, std::size_t count) {
  static bool told = false;
  constexpr std::string_view kStart = "Name:\tbase_tests\nUmask:\t00";
  if (told || count < kStart.size()) return told = false, errno = EIO, -1;
  told = true;
  std::memcpy(bytes, kStart.data(), kStart.size());
  return static_cast<ssize_t>(kStart.size());
}

TEST(NewFileMode, ReadsTheUmaskFromProcWithoutChangingIt) {
  LockSystemReplaced system;
  umaskCalls = 0;
  system.calls().umask = CountedUmask;
  const mode_t old = ::umask(027);
  EXPECT_EQ(NewFileMode(), 0640u);
  EXPECT_EQ(::umask(old), 027u);
  EXPECT_EQ(umaskCalls, 0);
}

TEST(NewFileMode, WhereProcDoesNotTellTheUmaskSetsItAndPutsItBack) {
  const struct {
    const char* label;
    void (*fault)(LockSystem&);
  } faults[] = {
      {"no /proc",
       [](LockSystem& s) { s.open = [](const char*, int, mode_t) { return errno = ENOENT, -1; }; }},
      {"no umask line", [](LockSystem& s) { s.read = StatusWithoutUmask; }},
      {"a read that fails after a cut line", [](LockSystem& s) { s.read = StatusCutByAFailure; }},
  };
  for (const auto& f : faults) {
    SCOPED_TRACE(f.label);
    LockSystemReplaced system;
    umaskCalls = 0;
    system.calls().umask = CountedUmask;
    f.fault(system.calls());
    const mode_t old = ::umask(027);
    EXPECT_EQ(NewFileMode(), 0640u);
    EXPECT_EQ(::umask(old), 027u) << "the umask is put back";
    EXPECT_EQ(umaskCalls, 2);
  }
}

TEST(LockFileMode, GivesReadAndWriteToEachClassThatMayWriteTheBase) {
  const struct {
    mode_t base, lock;
  } modes[] = {{0644, 0600}, {0664, 0660}, {0666, 0666}, {0444, 0}, {0222, 0666}, {04755, 0600}};
  for (const auto& m : modes) EXPECT_EQ(LockFileMode(m.base), m.lock) << std::oct << m.base;
}

}  // namespace
