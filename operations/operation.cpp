#include "operations/operation.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <unordered_map>

#include "base/vbot.h"
#include "operations/catalog.h"

using namespace lexomat;

namespace operations {
namespace {

[[noreturn]] void RefuseNoBase(const Operation& op) {
  throw Refusal(RefusalKind::kNoBase, std::string(op.name) + " needs a base: the bot has no base");
}

// Refuses (kNoBase) a call whose target lacks what op acts on.
void RefuseMissingTarget(const Operation& op, const Target& target) {
  const bool missing = (op.subject == Subject::kBot && target.bot == nullptr) ||
                       (op.subject == Subject::kBot && op.needsBase && !target.bot->base) ||
                       (op.subject == Subject::kBase && target.base == nullptr) ||
                       (op.subject == Subject::kText && target.text == nullptr);
  if (missing) RefuseNoBase(op);
}

}  // namespace

std::string DecimalOf(double d) {
  char digits[32];
  const auto end = std::to_chars(digits, digits + sizeof digits, d).ptr;
  return std::string(digits, end);
}

const std::vector<Operation>& Operations() {
  static const std::vector<Operation> all = Catalog();
  return all;
}

const Operation* FindOperation(std::string_view name) {
  static const auto byName = [] {
    std::unordered_map<std::string_view, const Operation*> map;
    for (const Operation& op : Operations()) map.emplace(op.name, &op);
    return map;
  }();
  const auto it = byName.find(name);
  return it == byName.end() ? nullptr : it->second;
}

std::size_t MostParameters() {
  static const std::size_t most = [] {
    std::size_t n = 0;
    for (const Operation& op : Operations()) n = std::max(n, op.params.size());
    return n;
  }();
  return most;
}

std::string Signature(const Operation& op) {
  std::string s = op.name;
  for (const Param& p : op.params) s += std::string(" ") + p.name;
  return s;
}

std::string ShellQuoted(std::string_view word) {
  // Bytes from 0x80 on are the letters of UTF-8, which no shell treats specially.
  const bool plain = !word.empty() && std::ranges::all_of(word, [](char c) {
    return static_cast<unsigned char>(c) >= 0x80 || std::isalnum(static_cast<unsigned char>(c)) ||
           std::string_view("-_./,:+=@%^").find(c) != std::string_view::npos;
  });
  if (plain) return std::string(word);
  std::string s = "'";
  for (char c : word) s += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return s + "'";
}

std::string ExampleCommand(const Operation& op) {
  std::string s = "lexomat-cli";
  if (op.needsBase) s += " --base base.ini";
  if (!op.fields.empty() && op.result != ResultKind::kNone) s += " --result-only";
  s += std::string(" ") + op.name;
  // An argument that would read as an option goes after --.
  const bool optionLike = std::ranges::any_of(op.exampleArgs, [](std::string_view w) {
    return w.size() > 1 && w[0] == '-' && !std::isdigit(static_cast<unsigned char>(w[1]));
  });
  if (optionLike) s += " --";
  for (const char* w : op.exampleArgs) s += " " + ShellQuoted(w);
  return s;
}

std::string ExampleOutput(const Operation& op) {
  const bool more = (!op.fields.empty() && op.result == ResultKind::kNone) ||
                    op.result == ResultKind::kTextList || op.result == ResultKind::kMatch;
  return std::string(op.exampleResult) + (more ? "\n…" : "");
}

void RefuseCount(const Operation& op, std::size_t given) {
  throw Refusal(RefusalKind::kCount, std::string(op.name) + " takes " +
                                         std::to_string(op.params.size()) + " argument(s), got " +
                                         std::to_string(given) + ": " + Signature(op));
}

// A bot operation needs a bot (the CLI has one only with --base), and one that needs a base its
// base; a storage operation needs its storage object.
Value Run(const Operation& op, const Target& target, Arguments& args) {
  RefuseMissingTarget(op, target);
  return op.run(target, args);
}

std::size_t MostResultBytes(const Operation& op, const Arguments& args) {
  return op.bounded.most != nullptr ? op.bounded.most(args) : args.text(0).view().size();
}

std::size_t RunInto(const Operation& op, const Target& target, Arguments& args, char* out) {
  RefuseMissingTarget(op, target);
  return op.bounded.runInto(target, args, out);
}

std::string_view RunPart(const Operation& op, const Target& target, Arguments& args) {
  RefuseMissingTarget(op, target);
  return op.runPart(target, args);
}

const PythonParam* PythonParamOf(const Operation& op, std::size_t i) {
  for (const PythonParam& p : op.python.params) {
    if (std::string_view(p.param) == op.params[i].name) return &p;
  }
  return nullptr;
}

const char* KeywordOf(const Operation& op, std::size_t i) {
  const PythonParam* p = PythonParamOf(op, i);
  return p != nullptr ? p->name : op.params[i].name;
}

std::vector<std::pair<std::string, Value>> FieldsOf(const Operation& op, const Target& target,
                                                    const Arguments& args) {
  std::vector<std::pair<std::string, Value>> fields;
  fields.reserve(op.fields.size());
  for (const Field& f : op.fields) fields.emplace_back(f.name, f.get(target, args));
  return fields;
}

}  // namespace operations
