/*
 * Forks a child that runs a function and sends its text back through a pipe, which the parent
 * reads to the end before it collects the exit status. RunInChild and RunUnprivileged are built on
 * Child. StartGate uses a pipe of its own that carries no bytes: its end of file is the signal to
 * start.
 */
#include "base/robustness/child_process.h"

#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <stdexcept>
#include <system_error>

#include "base/write_all.h"

namespace lexomat {

namespace {

// The pipe to the parent, in a child.
int reportFd = -1;

std::string ReadAll(int fd) {
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return text;
}

[[noreturn]] void RunBody(const std::function<std::string()>& body, int writeEnd) {
  // Set before the body runs, so that ReportToParent works inside it.
  reportFd = writeEnd;
  std::string output;
  try {
    output = body();
  } catch (const std::exception& e) {
    output = std::string("exception: ") + e.what();
  }
  WriteAll(writeEnd, output);
  ::_exit(0);
}

}  // namespace

Child::Child(std::function<std::string()> body) {
  int fds[2];
  if (::pipe(fds) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
  pid_ = ::fork();
  if (pid_ < 0) throw std::system_error(errno, std::generic_category(), "fork");
  if (pid_ == 0) {
    ::close(fds[0]);
    // RunBody does not return, so the child never reaches the parent's code below.
    RunBody(body, fds[1]);
  }
  ::close(fds[1]);
  readEnd_ = fds[0];
}

Child::~Child() {
  // A child already collected must not be killed: its pid may belong to another process by now.
  if (waited_) return;
  ::kill(pid_, SIGKILL);
  Wait();
}

bool Child::Running() const {
  // Zeroed because si_pid stays 0 when no child has ended, which is how the last line tells a
  // running child.
  siginfo_t info{};
  // WNOWAIT leaves an ended child to Wait, which collects it.
  if (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
    return false;
  }
  return info.si_pid == 0;
}

std::string Child::Read(std::size_t count) {
  std::string bytes(count, '\0');
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = ::read(readEnd_, bytes.data() + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  bytes.resize(done);
  return bytes;
}

ChildOutcome Child::Wait() {
  // The pipe is drained before waitpid. A child with more output than the pipe holds would
  // otherwise block in its write and never end.
  ChildOutcome outcome{0, ReadAll(readEnd_)};
  ::close(readEnd_);
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  waited_ = true;
  // A child ended by SIGKILL, signal 9, gives 137.
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return outcome;
}

ChildOutcome RunInChild(std::function<std::string()> body) {
  return Child(std::move(body)).Wait();
}

std::optional<std::string> RunUnprivileged(std::function<std::string()> body) {
  // A byte no body gives back marks the failed drop.
  const std::string cannotDrop = "\x01";
  const ChildOutcome outcome = RunInChild([&]() -> std::string {
    // The user is changed last, since after setuid the process could no longer change its groups.
    if (::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
      return cannotDrop;
    }
    return body();
  });
  if (outcome.output == cannotDrop) return std::nullopt;
  return outcome.output;
}

void ReportToParent(std::string_view bytes) {
  WriteAll(reportFd, bytes);
}

StartGate::StartGate() {
  int fds[2];
  if (::pipe(fds) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
  readEnd_ = fds[0];
  writeEnd_ = fds[1];
}

StartGate::~StartGate() {
  Open();
  ::close(readEnd_);
}

void StartGate::Pass() {
  // The child's own copy of the write end would keep the pipe open for ever.
  Open();
  char byte;
  // The read ends only when every copy of the write end is closed, so each child forked with the
  // gate has to close its own, by Pass or by ending, before any can go.
  while (::read(readEnd_, &byte, 1) < 0 && errno == EINTR) {
  }
}

void StartGate::Open() {
  if (writeEnd_ < 0) return;
  ::close(writeEnd_);
  // Marks the end as closed, so that a second Open, such as the destructor's, does nothing.
  writeEnd_ = -1;
}

}  // namespace lexomat
