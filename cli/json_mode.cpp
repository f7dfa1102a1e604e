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

using namespace lexomat;

namespace {

using Json = nlohmann::ordered_json;

// The answer when not even an error answer can be built.
constexpr const char* kOutOfMemoryLine = R"({"error":{"type":"Usage","message":"out of memory"}})";

// A string in JSON as nlohmann::json writes it (UTF-8 kept, no ASCII escaping): '"', '\\'
// and the control characters escaped, the short forms where JSON has them. Runs of bytes that
// need none are copied whole.
void AppendJsonString(std::string& out, std::string_view utf8) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  std::size_t run = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(utf8, run, i - run);
    run = i + 1;
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    }
  }
  out.append(utf8, run);
  out += '"';
}

void AppendValue(std::string& out, const Value& v) {
  struct Visitor {
    std::string& out;
    void operator()(std::monostate) const { out += "null"; }
    void operator()(const Text& t) const { AppendJsonString(out, cp1251::ToUtf8(t)); }
    void operator()(std::int32_t n) const { out += std::to_string(n); }
    void operator()(TruthValue b) const { out += b.value ? '1' : '0'; }
    void operator()(const operations::TextList& list) const {
      out += '[';
      for (std::size_t i = 0; i < list.size(); ++i) {
        if (i > 0) out += ',';
        AppendJsonString(out, cp1251::ToUtf8(list[i]));
      }
      out += ']';
    }
    void operator()(const operations::QuestionMatch& m) const {
      out += "{\"question\":";
      AppendJsonString(out, cp1251::ToUtf8(m.question));
      out += ",\"answers\":";
      (*this)(m.answers);
      out += ",\"distance\":" + operations::DecimalOf(m.distance) + '}';
    }
  };
  std::visit(Visitor{out}, v);
}

// An answer, written straight: its texts are the codec's UTF-8 and its names plain ASCII, so
// nothing in it needs the general serializer.
std::string DumpResponse(const Response& response) {
  std::string line = "{\"ok\":";
  AppendValue(line, response.ok);
  for (const auto& [name, value] : response.fields) {
    line += ",\"" + name + "\":";
    AppendValue(line, value);
  }
  return line + '}';
}

std::string DumpOutcome(const Outcome& outcome) {
  if (const auto* failure = std::get_if<Failure>(&outcome)) {
    Json error{{"type", TypeName(failure->kind)}, {"message", failure->message}};
    if (!failure->reason.empty()) {
      error["reason"] = failure->reason;
      error["errno"] = failure->error;
    }
    const Json j{{"error", error}};
    // A message quoting a foreign exception may hold bytes that are not UTF-8.
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
  }
  return DumpResponse(std::get<Response>(outcome));
}

// The answer line, the request's "id" (JSON text, or empty) first.
std::string Dump(const Outcome& outcome, const std::string& id) {
  std::string line = DumpOutcome(outcome);
  if (!id.empty()) line.insert(1, "\"id\":" + id + ",");
  return line;
}

Outcome Answer(const std::string& line, bool hasBase, std::string& id) {
  const JsonRequest request = ReadJsonRequest(line, id);
  return RunRequest(*request.op, ArgumentsFromJson(*request.op, request.args), hasBase);
}

// The answer to what the reader gave: a line, or the reason it dropped one.
Outcome AnswerTo(LineReader::Status status, const std::string& line, const JsonModeOptions& options,
                 std::string& id) {
  if (status == LineReader::Status::kTooLong) {
    return Failure{FailureKind::kUsage,
                   "the line is longer than " + std::to_string(options.maxLine) + " bytes"};
  }
  if (status == LineReader::Status::kNoMemory) throw std::bad_alloc();
  return Answer(line, options.hasBase, id);
}

int ReadFailed(std::ostream& out, std::ostream& err) {
  const int reason = errno;
  OutputWritten(out, err);
  err << "lexomat-cli: cannot read the input: " << std::strerror(reason) << '\n';
  return 1;
}

}  // namespace

std::string JsonLineOf(const std::function<Outcome(std::string& id)>& answer) {
  std::string id;
  try {
    return Dump(answer(id), id);
  } catch (...) {
    try {
      return Dump(CurrentFailure(), id);
    } catch (...) {
      return kOutOfMemoryLine;
    }
  }
}

std::string AnswerJsonLine(const std::string& line, bool hasBase) {
  return JsonLineOf([&](std::string& id) { return Answer(line, hasBase, id); });
}

int RunJsonMode(int in, std::ostream& out, std::ostream& err, const JsonModeOptions& options) {
  LineReader reader(in, options.maxLine, [&] { return out.flush().good(); });
  std::string line;
  for (;;) {
    const LineReader::Status status = reader.Next(line);
    if (status == LineReader::Status::kEnd) break;
    if (status == LineReader::Status::kReadError) return ReadFailed(out, err);
    out << JsonLineOf([&](std::string& id) { return AnswerTo(status, line, options, id); }) << '\n';
    if (!out) break;
  }
  return OutputWritten(out, err) ? 0 : 1;
}
