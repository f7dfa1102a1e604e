// Fuzz target: the JSON server's answers. The input is a few request lines; each is answered as
// lexomat-cli --json answers it, toolkit and base operations alike (the base is a file in a
// temporary folder, emptied for every input), and every answer must be one line holding one
// JSON object: {"ok": ...} with its fields, or {"error": {"type": T, "message": M}} with T one
// of the protocol's four types (and "reason" with "errno" beside them, or neither), each after
// the request's "id" when it gave one. Whatever a line holds, nothing may escape or crash; and
// the server's reader reads each line as the reference (nlohmann::json's parser) does.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/vbot.h"
#include "base/vdataforbase.h"
#include "cli/json_mode.h"
#include "cli/json_request.h"
#include "cli/testing/reference_json_request.h"
#include "fuzz_check.h"
#include "scratch_file.h"

using namespace lexomat;

namespace fs = std::filesystem;

namespace {

// The base file.
const fs::path& BasePath() {
  return fuzz::ScratchFile("json", "base.ini");
}

// Log appends to any file it is named; a fuzzer must not write outside its folder.
bool WritesAnyFile(const std::string& line) {
  try {
    static RequestReader reader;
    std::string id;
    return std::string_view(reader.Read(line, id).op->name) == "Log";
  } catch (...) {
    return false;
  }
}

// The reader against the reference.
void CheckReading(const std::string& line) {
  static RequestReader reader;
  static ReferenceRequestReader reference;
  const std::string difference = ReadingDifference(reader, reference, line);
  if (!difference.empty()) {
    fuzz::Fail("the reader reads a line as the reference does",
               "  line: " + fuzz::Show(line) + "\n" + difference);
  }
}

void CheckAnswer(const std::string& line, const std::string& answer) {
  const std::string detail = "  line:   " + fuzz::Show(line) + "\n  answer: " + fuzz::Show(answer);
  if (answer.find('\n') != std::string::npos) fuzz::Fail("an answer is one line", detail);
  const auto j = nlohmann::json::parse(answer, nullptr, false);
  if (j.is_discarded() || !j.is_object()) fuzz::Fail("an answer is a JSON object", detail);
  if (j.contains("ok")) return;
  const auto error = j.find("error");
  const std::size_t besides = j.contains("id") ? 1 : 0;
  if (j.size() != 1 + besides || error == j.end() || !error->is_object()) {
    fuzz::Fail("an answer holds \"ok\" or only \"error\"", detail);
  }
  const bool reasoned = error->contains("reason") && error->contains("errno") &&
                        error->at("reason").is_string() && error->at("errno").is_number_integer();
  if (error->size() != (reasoned ? 4 : 2)) {
    fuzz::Fail("an error holds a type and a message, and a reason with its errno or neither",
               detail);
  }
  const auto type = error->find("type");
  const auto message = error->find("message");
  if (type == error->end() || message == error->end() || !message->is_string()) {
    fuzz::Fail("an error has a type and a message", detail);
  }
  for (const char* known : {"Usage", "ERangeError", "EConvertError", "EIniFileException"}) {
    if (*type == known) return;
  }
  fuzz::Fail("an error's type is one of the protocol's", detail);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fs::remove(BasePath());
  Bot.base = std::make_unique<vDataForBase>(Text(BasePath().string()));
  Bot.count = 0;
  Bot.otvety = Bot.otvet = Text();
  std::string_view input(reinterpret_cast<const char*>(data), size);
  while (!input.empty()) {
    const std::size_t end = std::min(input.find('\n'), input.size());
    const std::string line(input.substr(0, end));
    input.remove_prefix(std::min(end + 1, input.size()));
    CheckReading(line);
    if (WritesAnyFile(line)) continue;
    CheckAnswer(line, AnswerJsonLine(line, true));
  }
  Bot.base.reset();
  return 0;
}
