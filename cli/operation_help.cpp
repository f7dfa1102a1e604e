#include "cli/operation_help.h"

#include <algorithm>
#include <ostream>

#include "cli/operation_suggestions.h"
#include "cli/plain_mode.h"

using namespace lexomat;

namespace {

// The CLI's bot has no base without --base FILE; Log, which writes a file of its own, runs
// without one.
bool NeedsBaseOption(const Operation& op) {
  return op.needsBase;
}

}  // namespace

std::string HelpLine(const Operation& op) {
  return std::string(NeedsBaseOption(op) ? "* " : "  ") + operations::Signature(op) + "\n      " +
         op.summary + "\n";
}

std::string OperationHelp(const Operation& op) {
  std::string s = operations::Signature(op) + "\n  " + op.summary + "\n";
  if (NeedsBaseOption(op)) s += "  Needs --base FILE.\n";
  s += NeedsBaseOption(op) ? "Example, where base.ini holds " + std::string(kExampleBase) + ":\n"
                           : "Example:\n";
  s += "  $ " + operations::ExampleCommand(op) + "\n";
  const std::string output = operations::ExampleOutput(op);
  for (std::size_t from = 0, to; from <= output.size(); from = to + 1) {
    to = std::min(output.find('\n', from), output.size());
    s += "  " + output.substr(from, to - from) + "\n";
  }
  return s;
}

int RunHelp(const std::vector<std::string>& words, std::ostream& out, std::ostream& err) {
  if (words.empty()) {
    out << HelpText();
    return 0;
  }
  const Operation* op = operations::FindOperation(words[0]);
  if (op == nullptr) return Refused(UnknownOperation(words[0]), err);
  if (words.size() > 1) return Refused("--help takes one operation", err, op);
  out << OperationHelp(*op);
  return 0;
}
