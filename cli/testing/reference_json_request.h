// Test support: request lines read by nlohmann::json's event parser, the way lexomat-cli read
// them before it had a reader of its own. The tests and the JSON fuzzer hold RequestReader to it:
// the same request, or the same refusal, for every line.
#pragma once

#include <deque>
#include <string>
#include <string_view>

#include "cli/json_request.h"

// What the two readers make of line, when they differ: "reader: ...\nreference: ...", each a
// comparable text of the request (operation, the kind of "args", every argument, the id) or of
// the refusal; "" when they agree. The one difference on purpose is no difference here: the
// reference takes a zero byte after the request for the end of the line and lets anything
// follow, where the reader refuses the line, and reads what comes before the zero byte as the
// reference reads the whole line.
std::string ReadingDifference(RequestReader& reader, class ReferenceRequestReader& reference,
                              const std::string& line);

class ReferenceRequestReader {
 public:
  // As RequestReader::Read: the request of line, valid until the next call, or UsageError.
  const JsonRequest& Read(std::string_view line, std::string& id);

 private:
  std::deque<std::string> strings_;  // the strings that the request's values view
  JsonRequest request_;
};
