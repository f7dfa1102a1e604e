// What lexomat-cli --help says about each operation: its signature, what it does and an
// example, from the operations' description.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "cli/request.h"

// The operation's entry in the list: "  CutDo text razd\n" (* instead of the first blank for an
// operation that needs --base FILE), then what it does on an indented line.
std::string HelpLine(const Operation& op);

// What the examples' base.ini holds: "кот → мяу, гав".
constexpr const char* kExampleBase = "кот → мяу, гав";

// lexomat-cli --help OP: the signature, what it does, whether it needs a base, and the example:
// "  $ " and the command, then what it prints, each line indented by two blanks.
std::string OperationHelp(const Operation& op);

// --help [OP]: the list of every operation without words, else OP's description and example on
// out; returns 0, or 2 (the reason on err) for an unknown OP or more than one word.
int RunHelp(const std::vector<std::string>& words, std::ostream& out, std::ostream& err);
