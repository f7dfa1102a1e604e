// lexomat-cli OP ARG...: one request from the command line, for people.
#pragma once

#include <unistd.h>

#include <iosfwd>
#include <string>
#include <vector>

#include "cli/request.h"
#include "operations/parameter.h"

struct PlainModeOptions {
  bool hasBase = false;
  bool resultOnly = false;   // print the result alone, without the other fields
  int input = STDIN_FILENO;  // where a text argument "-" is read from
  std::size_t maxInput = operations::kMaxTextBytes;  // the most bytes it may hold
};

// Runs words[0] with the rest as its arguments; a text argument "-" (one at most) is the whole
// of options.input instead. Prints the result in UTF-8 (extra fields as "name: value" lines
// unless resultOnly) on out; returns 0, 1 when the operation raised (its message on err, and
// "reason: ..." on a line of its own when a write failed) or the input could not be read or out
// not written, or 2 for a refused request (see Refused), input longer than maxInput included.
// Every line on err begins "lexomat-cli: ".
int RunPlainMode(const std::vector<std::string>& words, const PlainModeOptions& options,
                 std::ostream& out, std::ostream& err);

// The list of every option and operation with its arguments.
std::string HelpText();

// The synopsis of the command, its three forms on lines of their own, from the options' table.
std::string Usage();

// Prints "lexomat-cli: " + why on err, and on a second line where to read more: "lexomat-cli:
// see 'lexomat-cli --help'" (--help OP for a request of op); returns 2, the exit status of a
// refused request.
int Refused(const std::string& why, std::ostream& err, const Operation* op = nullptr);
