// lexomat-cli --json: one JSON request a line on input, one JSON response a line on output.
// No line ends the process: whatever a line holds or whatever answering it raises, it gets one
// answer, and the server goes on with the next line.
#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>

#include "cli/request_runner.h"

// The longest request line, in bytes without its '\n', unless --max-line sets another limit. A
// longer line is read to its end and dropped, never held whole. (How deep a line may nest is
// kMaxNesting, in json_request.h.)
constexpr std::size_t kDefaultMaxLine = 16 * 1024 * 1024;

struct JsonModeOptions {
  bool hasBase = false;
  std::size_t maxLine = kDefaultMaxLine;
};

// The response line to one request line (without its line end).
std::string AnswerJsonLine(const std::string& line, bool hasBase);

// The response line to what answer returns, or to what it raises (see CurrentFailure); one line
// of valid JSON whatever happens, memory running out included. What answer sets its argument to,
// the request's "id" as JSON text, comes first in the answer: {"id":7,"ok":...}.
std::string JsonLineOf(const std::function<Outcome(std::string& id)>& answer);

// Answers every line read from the file descriptor in on out, in order, flushing whenever no
// further input is waiting. Returns 0 at the end of input; 1 when out could not be written or
// in could not be read (the reason on err).
int RunJsonMode(int in, std::ostream& out, std::ostream& err, const JsonModeOptions& options);
