#include "cli/json_mode.h"

#include <istream>
#include <ostream>

#include <nlohmann/json.hpp>

#include "cli/argument_parsing.h"
#include "cli/request_runner.h"
#include "cli/usage_error.h"
#include "toolkit/cp1251.h"

namespace {

using Json = nlohmann::ordered_json;

Json ToJson(const Value& v) {
  struct Visitor {
    Json operator()(std::monostate) const { return nullptr; }
    Json operator()(const Text& t) const { return cp1251::ToUtf8(t); }
    Json operator()(std::int32_t n) const { return n; }
    Json operator()(TruthValue b) const { return b.value ? 1 : 0; }
  };
  return std::visit(Visitor{}, v);
}

Json ToJson(const Outcome& outcome) {
  if (const auto* failure = std::get_if<Failure>(&outcome)) {
    return Json{{"error", Json{{"type", failure->type}, {"message", failure->message}}}};
  }
  const auto& response = std::get<Response>(outcome);
  Json j{{"ok", ToJson(response.ok)}};
  for (const auto& [name, value] : response.fields) j[name] = ToJson(value);
  return j;
}

const Operation& OperationOf(const nlohmann::json& request) {
  if (!request.is_object()) throw UsageError("a request must be a JSON object");
  const auto op = request.find("op");
  if (op == request.end() || !op->is_string()) throw UsageError("\"op\" must be a string");
  const Operation* found = FindOperation(op->get_ref<const std::string&>());
  if (found == nullptr) throw UsageError("unknown operation " + op->dump());
  return *found;
}

Outcome Answer(const std::string& line, bool hasBase) {
  try {
    const auto request = nlohmann::json::parse(line);
    const Operation& op = OperationOf(request);
    const auto args = request.find("args");
    const Arguments checked =
        ArgumentsFromJson(op, args == request.end() ? nlohmann::json::array() : *args);
    return RunRequest(op, checked, hasBase);
  } catch (const nlohmann::json::parse_error&) {
    return Failure{"Usage", "the line is not valid JSON"};
  } catch (const UsageError& e) {
    return Failure{"Usage", e.what()};
  }
}

}  // namespace

std::string AnswerJsonLine(const std::string& line, bool hasBase) {
  return ToJson(Answer(line, hasBase)).dump(-1, ' ', false, Json::error_handler_t::strict);
}

int RunJsonMode(std::istream& in, std::ostream& out, bool hasBase) {
  std::string line;
  while (std::getline(in, line)) out << AnswerJsonLine(line, hasBase) << '\n' << std::flush;
  return 0;
}
