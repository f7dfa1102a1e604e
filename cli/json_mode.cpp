#include "cli/json_mode.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <ostream>

#include <nlohmann/json.hpp>

#include "cli/argument_parsing.h"
#include "cli/json_request.h"
#include "cli/json_string.h"
#include "cli/line_reader.h"
#include "cli/output.h"
#include "toolkit/cp1251.h"

using namespace lexomat;

namespace {

using Json = nlohmann::ordered_json;

// The answer when not even an error answer can be built.
constexpr const char* kOutOfMemoryLine = R"({"error":{"type":"Usage","message":"out of memory"}})";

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
void AppendResponse(std::string& line, const Response& response) {
  line += "\"ok\":";
  AppendValue(line, response.ok);
  for (const auto& [name, value] : response.fields) {
    line += ",\"";
    line += name;
    line += "\":";
    AppendValue(line, value);
  }
  line += '}';
}

void AppendFailure(std::string& line, const Failure& failure) {
  Json error{{"type", TypeName(failure.kind)}, {"message", failure.message}};
  if (!failure.reason.empty()) {
    error["reason"] = failure.reason;
    error["errno"] = failure.error;
  }
  const Json j{{"error", error}};
  // A message quoting a foreign exception may hold bytes that are not UTF-8.
  line.append(j.dump(-1, ' ', false, Json::error_handler_t::replace), 1);
}

// The answer line, the request's "id" (JSON text, or empty) first.
void AppendOutcome(std::string& line, const Outcome& outcome, const std::string& id) {
  line += '{';
  if (!id.empty()) {
    line += "\"id\":";
    line += id;
    line += ',';
  }
  if (const auto* failure = std::get_if<Failure>(&outcome)) return AppendFailure(line, *failure);
  AppendResponse(line, std::get<Response>(outcome));
}

// Appends the answer line to what answer returns or raises (see CurrentFailure) to line, which
// holds one line of valid JSON more whatever happens.
template <class F>
void AppendAnswer(std::string& line, std::string& id, F&& answer) {
  const std::size_t start = line.size();
  try {
    AppendOutcome(line, answer(), id);
  } catch (...) {
    line.resize(start);
    try {
      AppendOutcome(line, CurrentFailure(), id);
    } catch (...) {
      line.resize(start);
      line += kOutOfMemoryLine;
    }
  }
}

// What answers one server's requests, its storage kept from request to request, so that a
// simple request allocates nothing once lines as long have come.
class Answerer {
 public:
  explicit Answerer(bool hasBase) : hasBase_(hasBase) {}

  // The outcome of the request line; id is set to its "id" as soon as that is known.
  Outcome Answer(std::string_view line, std::string& id) {
    const JsonRequest& request = reader_.Read(line, id);
    ArgumentsFromJson(request, args_);
    return RunRequest(*request.op, args_, hasBase_);
  }

  // Appends the answer to what the line reader gave, a line or the reason it dropped one.
  void AppendAnswerTo(LineReader::Status status, const std::string& request,
                      const JsonModeOptions& options, std::string& line) {
    id_.clear();
    AppendAnswer(line, id_, [&]() -> Outcome {
      if (status == LineReader::Status::kTooLong) {
        return Failure{FailureKind::kUsage,
                       "the line is longer than " + std::to_string(options.maxLine) + " bytes"};
      }
      if (status == LineReader::Status::kNoMemory) throw std::bad_alloc();
      return Answer(request, id_);
    });
  }

 private:
  bool hasBase_;
  RequestReader reader_;
  Arguments args_;
  std::string id_;
};

int ReadFailed(std::ostream& out, std::ostream& err) {
  const int reason = errno;
  OutputWritten(out, err);
  err << "lexomat-cli: cannot read the input: " << std::strerror(reason) << '\n';
  return 1;
}

}  // namespace

std::string JsonLineOf(const std::function<Outcome(std::string& id)>& answer) {
  std::string line, id;
  AppendAnswer(line, id, [&] { return answer(id); });
  return line;
}

std::string AnswerJsonLine(const std::string& line, bool hasBase) {
  Answerer answerer(hasBase);
  return JsonLineOf([&](std::string& id) { return answerer.Answer(line, id); });
}

int RunJsonMode(int in, std::ostream& out, std::ostream& err, const JsonModeOptions& options) {
  LineReader reader(in, options.maxLine, [&] { return out.flush().good(); });
  Answerer answerer(options.hasBase);
  std::string request, answer;
  for (;;) {
    const LineReader::Status status = reader.Next(request);
    if (status == LineReader::Status::kEnd) break;
    if (status == LineReader::Status::kReadError) return ReadFailed(out, err);
    answer.clear();
    answerer.AppendAnswerTo(status, request, options, answer);
    answer += '\n';
    out.write(answer.data(), static_cast<std::streamsize>(answer.size()));
    if (!out) break;
  }
  return OutputWritten(out, err) ? 0 : 1;
}
