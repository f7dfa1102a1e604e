// lexomat-cli's options, one table from which the parser, --help and the shell completion are
// made. Options stand before the operation; everything from the operation on is its own.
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
  bool hasMaxLine = false;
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
  kJsonOnly,   // --json
  kAlone,      // instead of running anything: --help, --version
};

struct Option {
  const char* name;   // "--base"
  const char* alias;  // "-h", else nullptr
  OptionValue value;
  OptionMode mode;
  const char* help;  // what it does, one line
  // Records the option (with its value word, else nullptr); false when the value is not one the
  // option takes.
  bool (*apply)(CommandLine& c, const char* value);
};

// Every option, in the order --help lists them.
const std::vector<Option>& Options();

// How --help names the option's value: "FILE", "BYTES", or "".
const char* ValueName(OptionValue v);

// The command line of argv, or false with the reason in why ("unknown option --nope",
// "--base needs a FILE", "--max-line is for --json", "--json takes no operation").
bool ParseCommandLine(int argc, char** argv, CommandLine& c, std::string& why);
