#include "cli/json_mode.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <ostream>

#include <nlohmann/json.hpp>

#include "cli/argument_parsing.h"
#include "cli/json_request.h"
#include "cli/line_reader.h"
#include "cli/output.h"
#include "toolkit/cp1251.h"

namespace {

using Json = nlohmann::ordered_json;

// The answer when not even an error answer can be built.
constexpr const char* kOutOfMemoryLine = R"({"error":{"type":"Usage","message":"out of memory"}})";

Json ToJson(const Value& v) {
  struct Visitor {
    Json operator()(std::monostate) const { return nullptr; }
    Json operator()(const Text& t) const { return cp1251::ToUtf8(t); }
    Json operator()(std::int32_t n) const { return n; }
    Json operator()(TruthValue b) const { return b.value ? 1 : 0; }
  };
  return std::visit(Visitor{}, v);
}

std::string Dump(const Outcome& outcome) {
  if (const auto* failure = std::get_if<Failure>(&outcome)) {
    Json error{{"type", TypeName(failure->kind)}, {"message", failure->message}};
    if (!failure->reason.empty()) error["reason"] = failure->reason;
    const Json j{{"error", error}};
    // A message quoting a foreign exception may hold bytes that are not UTF-8.
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
  }
  const auto& response = std::get<Response>(outcome);
  Json j{{"ok", ToJson(response.ok)}};
  for (const auto& [name, value] : response.fields) j[name] = ToJson(value);
  return j.dump(-1, ' ', false, Json::error_handler_t::strict);
}

Outcome Answer(const std::string& line, bool hasBase) {
  const JsonRequest request = ReadJsonRequest(line);
  return RunRequest(*request.op, ArgumentsFromJson(*request.op, request.args), hasBase);
}

// The answer to what the reader gave: a line, or the reason it dropped one.
Outcome AnswerTo(LineReader::Status status, const std::string& line,
                 const JsonModeOptions& options) {
  if (status == LineReader::Status::kTooLong) {
    return Failure{FailureKind::kUsage,
                   "the line is longer than " + std::to_string(options.maxLine) + " bytes"};
  }
  if (status == LineReader::Status::kNoMemory) throw std::bad_alloc();
  return Answer(line, options.hasBase);
}

int ReadFailed(std::ostream& out, std::ostream& err) {
  const int reason = errno;
  OutputWritten(out, err);
  err << "lexomat-cli: cannot read the input: " << std::strerror(reason) << '\n';
  return 1;
}

}  // namespace

std::string JsonLineOf(const std::function<Outcome()>& answer) {
  try {
    return Dump(answer());
  } catch (...) {
    try {
      return Dump(CurrentFailure());
    } catch (...) {
      return kOutOfMemoryLine;
    }
  }
}

std::string AnswerJsonLine(const std::string& line, bool hasBase) {
  return JsonLineOf([&] { return Answer(line, hasBase); });
}

int RunJsonMode(int in, std::ostream& out, std::ostream& err, const JsonModeOptions& options) {
  LineReader reader(in, options.maxLine, [&] { return out.flush().good(); });
  std::string line;
  for (;;) {
    const LineReader::Status status = reader.Next(line);
    if (status == LineReader::Status::kEnd) break;
    if (status == LineReader::Status::kReadError) return ReadFailed(out, err);
    out << JsonLineOf([&] { return AnswerTo(status, line, options); }) << '\n';
    if (!out) break;
  }
  return OutputWritten(out, err) ? 0 : 1;
}
