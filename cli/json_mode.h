// lexomat-cli --json: one JSON request a line on input, one JSON response a line on output.
#pragma once

#include <iosfwd>
#include <string>

// The response line to one request line (without its line end).
std::string AnswerJsonLine(const std::string& line, bool hasBase);

// Answers every line of in on out, flushing after each; returns the exit code (0).
int RunJsonMode(std::istream& in, std::ostream& out, bool hasBase);
