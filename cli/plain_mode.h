// lexomat-cli OP ARG...: one request from the command line, for people.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// Runs words[0] with the rest as its arguments. Prints the result in UTF-8 (extra fields as
// "name: value" lines) on out; returns 0, 1 when the operation raised (its message on err) or
// out could not be written, or 2 for a refused request (the reason and a usage line on err).
int RunPlainMode(const std::vector<std::string>& words, bool hasBase, std::ostream& out,
                 std::ostream& err);

// The list of every operation with its arguments.
std::string HelpText();

// The one-line synopsis of the command.
std::string UsageLine();

// Prints "lexomat-cli: " + why and the usage line on err; returns 2, the exit status of a refused
// request.
int Refused(const std::string& why, std::ostream& err);
