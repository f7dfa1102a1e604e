// Running test code in a forked child process: a second writer, a process that is killed, or
// one that drops its privileges. The child's result comes back as text through a pipe, since a
// GoogleTest assertion in a child would not reach the parent. Children end with _exit, so they
// run no exit handlers of the test program.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace lexomat {

struct ChildOutcome {
  int status;          // the exit code, or 128 + the signal that ended the child
  std::string output;  // what the body returned (or "exception: ..." when it threw)
};

class Child {
 public:
  // Forks and runs body in the child; its result goes to the parent's pipe.
  explicit Child(std::function<std::string()> body);
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t pid() const { return pid_; }

  // True while the child has not ended.
  bool Running() const;

  // Blocks until the child has sent count bytes (or ended); returns them.
  std::string Read(std::size_t count);

  // Waits for the child to end and collects all it sent, from the first byte not yet Read.
  ChildOutcome Wait();

 private:
  pid_t pid_;
  int readEnd_;
  bool waited_ = false;
};

// In a child: sends bytes to the parent at once, ahead of the body's result (a progress mark).
void ReportToParent(std::string_view bytes);

// A gate that holds any number of children until the parent opens it, so that they start their
// work at the same moment. Created before the children are forked.
class StartGate {
 public:
  StartGate();
  ~StartGate();
  StartGate(const StartGate&) = delete;
  StartGate& operator=(const StartGate&) = delete;

  // In a child: blocks until the parent opens the gate.
  void Pass();
  // In the parent: lets every waiting child go.
  void Open();

 private:
  int readEnd_;
  int writeEnd_;
};

// Runs body in a child and waits for it.
ChildOutcome RunInChild(std::function<std::string()> body);

// The unprivileged user that root's tests drop to.
inline constexpr uid_t kNobody = 65534;

// Runs body in a child without the rights to pass over permission bits: as nobody when the tests
// run as root, else as the user itself. None when root's privileges could not be dropped.
std::optional<std::string> RunUnprivileged(std::function<std::string()> body);

}  // namespace lexomat
