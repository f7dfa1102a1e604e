#include "cli/plain_mode.h"

#include <ostream>

#include "cli/argument_parsing.h"
#include "cli/json_mode.h"
#include "cli/json_request.h"
#include "cli/operation_help.h"
#include "cli/output.h"
#include "cli/request_runner.h"
#include "toolkit/cp1251.h"

namespace {

std::string Show(const Value& v) {
  struct Visitor {
    std::string operator()(std::monostate) const { return {}; }
    std::string operator()(const Text& t) const { return cp1251::ToUtf8(t); }
    std::string operator()(std::int32_t n) const { return std::to_string(n); }
    std::string operator()(TruthValue b) const { return b.value ? "1" : "0"; }
  };
  return std::visit(Visitor{}, v);
}

void Print(const Response& r, std::ostream& out) {
  // A null result prints nothing, not even an empty line.
  if (!std::holds_alternative<std::monostate>(r.ok)) out << Show(r.ok) << '\n';
  for (const auto& [name, value] : r.fields) out << name << ": " << Show(value) << '\n';
}

Outcome Attempt(const Operation& op, const std::vector<std::string>& words, bool hasBase) {
  try {
    return RunRequest(op, ArgumentsFromWords(op, words), hasBase);
  } catch (...) {
    return CurrentFailure();
  }
}

}  // namespace

int Refused(const std::string& why, std::ostream& err) {
  err << "lexomat-cli: " << why << '\n' << UsageLine() << '\n';
  return 2;
}

std::string UsageLine() {
  return "usage: lexomat-cli [--base FILE] [--fold-lookalikes] OP ARG...  |  "
         "lexomat-cli --json [--base FILE] [--fold-lookalikes] [--max-line BYTES]  |  "
         "lexomat-cli --help [OP]";
}

std::string HelpText() {
  std::string s = UsageLine() + "\n\n";
  s += "Texts are UTF-8 and must fit Windows-1251; integers are decimal (signed 32-bit, flags\n";
  s += "0..255). Operations marked * need --base FILE.\n";
  s += "--fold-lookalikes folds look-alikes of other scripts in texts first (πора: пора) and\n";
  s += "drops invisible characters and stray combining marks, so more texts fit Windows-1251.\n";
  s += "--json answers one request a line. A line longer than " + std::to_string(kDefaultMaxLine) +
       " bytes (--max-line BYTES sets\n";
  s += "another limit) or nesting arrays and objects more than " + std::to_string(kMaxNesting) +
       " deep gets an error answer.\n";
  s += "A write that fails (\"Unable to write to FILE\") tells why on the next line, \"reason: ...\",\n";
  s += "and in --json mode in the error's \"reason\" field.\n\n";
  for (const Operation& op : operations::Operations()) {
    s += HelpLine(op);
  }
  return s;
}

int RunPlainMode(const std::vector<std::string>& words, bool hasBase, std::ostream& out,
                 std::ostream& err) {
  if (words.empty()) return Refused("no operation given", err);
  const Operation* op = operations::FindOperation(words[0]);
  if (op == nullptr) return Refused("unknown operation " + words[0], err);
  const Outcome outcome = Attempt(*op, {words.begin() + 1, words.end()}, hasBase);
  if (const auto* failure = std::get_if<Failure>(&outcome)) {
    if (failure->kind == FailureKind::kUsage) return Refused(failure->message, err);
    err << failure->message << '\n';
    if (!failure->reason.empty()) err << "reason: " << failure->reason << '\n';
    return 1;
  }
  Print(std::get<Response>(outcome), out);
  return OutputWritten(out, err) ? 0 : 1;
}
