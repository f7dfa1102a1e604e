#include "cli/plain_mode.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <ostream>

#include "cli/argument_parsing.h"
#include "cli/json_mode.h"
#include "cli/json_request.h"
#include "cli/operation_help.h"
#include "cli/operation_suggestions.h"
#include "cli/options.h"
#include "cli/output.h"
#include "cli/request_runner.h"
#include "cli/standard_input.h"
#include "toolkit/cp1251.h"

using namespace lexomat;

namespace {

// The argument word that stands for standard input.
constexpr const char* kStandardInput = "-";

std::string Show(const Value& v) {
  struct Visitor {
    std::string operator()(std::monostate) const { return {}; }
    std::string operator()(const Text& t) const { return cp1251::ToUtf8(t); }
    std::string operator()(std::int32_t n) const { return std::to_string(n); }
    std::string operator()(TruthValue b) const { return b.value ? "1" : "0"; }
    // One answer a line.
    std::string operator()(const operations::TextList& list) const {
      std::string lines;
      for (const Text& t : list) lines += (lines.empty() ? "" : "\n") + cp1251::ToUtf8(t);
      return lines;
    }
    // The question, then each answer and the distance on lines of their own.
    std::string operator()(const operations::QuestionMatch& m) const {
      std::string lines = cp1251::ToUtf8(m.question);
      for (const Text& t : m.answers) lines += "\nanswer: " + cp1251::ToUtf8(t);
      return lines + "\ndistance: " + operations::DecimalOf(m.distance);
    }
  };
  return std::visit(Visitor{}, v);
}

void Print(const Response& r, bool resultOnly, std::ostream& out) {
  // A null result, or an empty list, prints nothing, not even an empty line.
  const auto* list = std::get_if<operations::TextList>(&r.ok);
  if (!std::holds_alternative<std::monostate>(r.ok) && !(list && list->empty())) {
    out << Show(r.ok) << '\n';
  }
  if (resultOnly) return;
  for (const auto& [name, value] : r.fields) out << name << ": " << Show(value) << '\n';
}

Outcome Attempt(const Operation& op, const std::vector<std::string>& words, bool hasBase) {
  try {
    Arguments args = ArgumentsFromWords(op, words);
    return RunRequest(op, args, hasBase);
  } catch (...) {
    return CurrentFailure();
  }
}

// Puts the whole of the input in place of the text argument "-"; returns 0, or the exit status
// of a refusal or of input that cannot be read. Nothing is read for a wrong number of
// arguments, which is refused as such.
int TakeStandardInput(const Operation& op, std::vector<std::string>& args,
                      const PlainModeOptions& options, std::ostream& err) {
  if (args.size() != op.params.size()) return 0;
  std::string* from = nullptr;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] != kStandardInput || !operations::IsTextKind(op.params[i].kind)) continue;
    if (from != nullptr) return Refused("only one argument may be - (standard input)", err, &op);
    from = &args[i];
  }
  if (from == nullptr) return 0;
  InputStatus status;
  try {
    status = ReadWhole(options.input, options.maxInput, *from);
  } catch (const std::bad_alloc&) {
    return Refused("standard input does not fit in memory", err, &op);
  }
  if (status == InputStatus::kTooLong) {
    return Refused("standard input is longer than " + std::to_string(options.maxInput) +
                       " bytes, the longest text",
                   err, &op);
  }
  if (status == InputStatus::kReadError) {
    err << "lexomat-cli: cannot read the input: " << std::strerror(errno) << '\n';
    return 1;
  }
  return 0;
}

// "  --base FILE  what it does", the descriptions in one column after the longest name.
std::string OptionsHelp() {
  std::vector<std::string> names;
  std::size_t widest = 0;
  for (const Option& o : Options()) {
    std::string name = o.name;
    if (o.value != OptionValue::kNone) name += std::string(" ") + ValueName(o.value);
    if (o.alias != nullptr) name += std::string(", ") + o.alias;
    widest = std::max(widest, name.size());
    names.push_back(std::move(name));
  }
  std::string s = "Options:\n";
  for (std::size_t i = 0; i < names.size(); ++i) {
    s +=
        "  " + names[i] + std::string(widest + 2 - names[i].size(), ' ') + Options()[i].help + "\n";
  }
  return s;
}

}  // namespace

int Refused(const std::string& why, std::ostream& err, const Operation* op) {
  const std::string topic = op != nullptr ? std::string(" ") + op->name : "";
  err << "lexomat-cli: " << why << "\nlexomat-cli: see 'lexomat-cli --help" << topic << "'\n";
  return 2;
}

std::string Usage() {
  std::string s;
  for (const std::vector<std::string>& form : Synopsis()) {
    s += s.empty() ? "usage:" : "\n      ";
    for (const std::string& word : form) s += " " + word;
  }
  return s;
}

std::string HelpText() {
  std::string s = Usage() + "\n\n";
  s += "Texts are UTF-8 and must fit Windows-1251; integers are decimal (signed 32-bit, flags "
       "0..255).\n";
  s += "A text argument - is read whole from standard input, its line end included (one - at "
       "most).\n";
  s += "Operations marked * need --base FILE. An unknown operation gets the nearest names.\n";
  s += "Options may follow the operation and its arguments; a value follows its option or an =\n"
       "(--base=FILE); after -- every word is an argument (lexomat-cli NotLang -- -x). A word\n"
       "of - and digits is a (negative) number, never an option.\n";
  s += "--json answers one request a line, flags there taking true and false too. A line longer "
       "than\n";
  s += std::to_string(kDefaultMaxLine) +
       " bytes (--max-line BYTES sets another limit) or nesting " +
       "arrays and objects more than\n" + std::to_string(kMaxNesting) +
       " deep gets an error answer.\n";
  s += "A request may carry an \"id\" (a string or an integer), which its answer repeats first.\n";
  s += "A write that fails (\"Unable to write to FILE\") tells why on the next line, "
       "\"reason: ...\",\n";
  s += "and in --json mode in the error's \"reason\" field, its errno value in \"errno\".\n";
  s += "Errors go to standard error, each line beginning \"lexomat-cli: \"; exit status 1 when "
       "the\noperation raised, 2 when the request was refused.\n\n";
  s += "With bash-completion, bash completes options, operations and file names (the script is\n"
       "PREFIX/share/bash-completion/completions/lexomat-cli, installed with the program).\n\n";
  s += OptionsHelp() + "\nOperations:\n";
  for (const Operation& op : operations::Operations()) {
    s += HelpLine(op);
  }
  return s;
}

int RunPlainMode(const std::vector<std::string>& words, const PlainModeOptions& options,
                 std::ostream& out, std::ostream& err) {
  if (words.empty()) return Refused("no operation given", err);
  const Operation* op = operations::FindOperation(words[0]);
  if (op == nullptr) return Refused(UnknownOperation(words[0]), err);
  std::vector<std::string> args(words.begin() + 1, words.end());
  if (const int status = TakeStandardInput(*op, args, options, err); status != 0) return status;
  const Outcome outcome = Attempt(*op, args, options.hasBase);
  if (const auto* failure = std::get_if<Failure>(&outcome)) {
    if (failure->kind == FailureKind::kUsage) return Refused(failure->message, err, op);
    err << "lexomat-cli: " << failure->message << '\n';
    if (!failure->reason.empty()) err << "lexomat-cli: reason: " << failure->reason << '\n';
    return 1;
  }
  Print(std::get<Response>(outcome), options.resultOnly, out);
  return OutputWritten(out, err) ? 0 : 1;
}
