#include "operations/operation.h"

#include <algorithm>
#include <unordered_map>

#include "base/vbot.h"
#include "operations/catalog.h"

using namespace lexomat;

namespace operations {
namespace {

std::string Shown(std::string_view w) {
  return w.empty() ? "\"\"" : std::string(w);
}

[[noreturn]] void RefuseNoBase(const Operation& op) {
  throw Refusal(RefusalKind::kNoBase, std::string(op.name) + " needs a base: the bot has no base");
}

}  // namespace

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

std::string ExampleLine(const Operation& op) {
  std::string s = std::string("lexomat-cli ") + op.name;
  for (const char* w : op.exampleArgs) s += " " + Shown(w);
  return s + " → " + Shown(op.exampleResult);
}

void RefuseCount(const Operation& op, std::size_t given) {
  throw Refusal(RefusalKind::kCount, std::string(op.name) + " takes " +
                                         std::to_string(op.params.size()) + " argument(s), got " +
                                         std::to_string(given) + ": " + Signature(op));
}

// A bot operation needs a bot (the CLI has one only with --base), and one that needs a base its
// base; a storage operation needs its storage object.
Value Run(const Operation& op, const Target& target, Arguments& args) {
  const bool missing = (op.subject == Subject::kBot && target.bot == nullptr) ||
                       (op.subject == Subject::kBot && op.needsBase && !target.bot->base) ||
                       (op.subject == Subject::kBase && target.base == nullptr) ||
                       (op.subject == Subject::kText && target.text == nullptr);
  if (missing) RefuseNoBase(op);
  return op.run(target, args);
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
