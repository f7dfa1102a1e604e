#include "cli/operation_help.h"

#include <ostream>

#include "cli/plain_mode.h"
#include "packaging/operation_docs.h"

namespace {

// Every operation has its line in the table (make_manpage fails the build otherwise); the guard
// keeps a missing one from crashing the help.
std::string Summary(const Operation& op) {
  const OperationDoc* doc = FindOperationDoc(op.name);
  return doc == nullptr ? std::string() : doc->summary;
}

}  // namespace

std::string HelpLine(const Operation& op) {
  return std::string(op.needsBase ? "* " : "  ") + Signature(op) + "\n      " + Summary(op) + "\n";
}

std::string OperationHelp(const Operation& op) {
  std::string s = Signature(op) + "\n  " + Summary(op) + "\n";
  if (op.needsBase) s += "  Needs --base FILE.\n";
  if (const OperationDoc* doc = FindOperationDoc(op.name)) {
    s += "Example: " + ExampleLine(*doc) + "\n";
  }
  return s;
}

int RunHelp(const std::vector<std::string>& words, std::ostream& out, std::ostream& err) {
  if (words.empty()) {
    out << HelpText();
    return 0;
  }
  const Operation* op = FindOperation(words[0]);
  if (op == nullptr) return Refused("unknown operation " + words[0], err);
  if (words.size() > 1) return Refused("--help takes one operation", err);
  out << OperationHelp(*op);
  return 0;
}
