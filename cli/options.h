// lexomat-cli's options, one table from which the parser, --help, the synopsis, the manual page
// and the shell completion are made. As getopt has it: an option may stand anywhere, before or
// after the operation and its arguments, until a word "--", after which every word is an
// argument; a value follows its option as the next word or after '=' (--base=FILE). A word of
// "-" alone or "-" and a digit (a negative number) is an argument wherever it stands.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "cli/json_mode.h"

// What the command line asks for.
struct CommandLine {
  bool json = false;
  bool help = false;
  bool version = false;
  bool resultOnly = false;
  bool hasBase = false;
  bool foldLookalikes = false;
  std::string base;
  std::size_t maxLine = kDefaultMaxLine;
  std::vector<std::string> words;  // the operation and its arguments, or --help's operation
};

// The word that follows an option as its value.
enum class OptionValue {
  kNone,
  kFile,   // a file name
  kBytes,  // a positive decimal number of bytes
};

// Where an option applies.
enum class OptionMode {
  kBoth,       // one operation and --json
  kPlainOnly,  // one operation given on the command line
  kJsonOnly,   // --json, and --json itself
  kAlone,      // instead of running anything: --help, --version
};

struct Option {
  const char* name;   // "--base"
  const char* alias;  // "-h", else nullptr
  OptionValue value;
  OptionMode mode;
  const char* help;     // what it does, one line, for --help
  const char* details;  // what the manual page says beyond help, or ""
  // Records the option (with its value word, else nullptr); false when the value is not one the
  // option takes.
  bool (*apply)(CommandLine& c, const char* value);
};

// Every option, in the order --help lists them.
const std::vector<Option>& Options();

// How --help names the option's value: "FILE", "BYTES", or "".
const char* ValueName(OptionValue v);

// The synopsis, one form a line, each a list of words: "lexomat-cli", "[--base FILE]", "OP",
// "ARG...", "|" (between forms of one line).
std::vector<std::vector<std::string>> Synopsis();

// The command line of argv, or false with the reason in why ("unknown option --nope",
// "--base needs a FILE", "--json takes no value", "--max-line is for --json", "--json takes no
// operation").
bool ParseCommandLine(int argc, char** argv, CommandLine& c, std::string& why);
