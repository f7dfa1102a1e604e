#include "base/lock/lock_system.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace lexomat;

namespace {

// Runs check in a forked child as an unprivileged user; its exit status: 0 passed, 1 failed,
// 2 when no unprivileged user can be had.
int Unprivileged(bool (*check)()) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
    ::_exit(check() ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

TEST(LockSystem, OnlyAProcessThatNoLongerExistsIsGone) {
  const LockSystem& system = SystemCalls();
  EXPECT_FALSE(system.gone(::getpid()));
  const pid_t ended = ::fork();
  if (ended == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
  EXPECT_TRUE(system.gone(ended));
  // A process that this one may not signal (EPERM) still runs.
  const int status = Unprivileged([] { return !SystemCalls().gone(1); });
  if (status == 2) GTEST_SKIP() << "cannot drop root privileges here";
  EXPECT_EQ(status, 0);
}

TEST(LockSystem, AStoppedProcessDoesNotRunAndAnEndedOneNeither) {
  const LockSystem& system = SystemCalls();
  const pid_t child = ::fork();
  if (child == 0) {
    for (;;) ::pause();
  }
  EXPECT_TRUE(system.runs(child));
  ::kill(child, SIGSTOP);
  siginfo_t info{};
  ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(child), &info, WSTOPPED), 0);
  EXPECT_FALSE(system.runs(child));
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  EXPECT_FALSE(system.runs(child));
}

}  // namespace
