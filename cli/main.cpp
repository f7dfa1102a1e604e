// lexomat-cli: the library from the shell (one request) and over JSON lines (many requests on
// one bot).
#include <unistd.h>

#include <charconv>
#include <csignal>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "base/vbot.h"
#include "base/vdataforbase.h"
#include "cli/argument_parsing.h"
#include "cli/json_mode.h"
#include "cli/operation_help.h"
#include "cli/output.h"
#include "cli/plain_mode.h"
#include "cli/usage_error.h"

namespace {

struct Options {
  bool json = false;
  bool help = false;
  bool hasBase = false;
  bool hasMaxLine = false;
  bool foldLookalikes = false;
  std::string base;
  std::size_t maxLine = kDefaultMaxLine;
  std::vector<std::string> words;  // the operation and its arguments
};

// A positive decimal number of bytes, nothing else.
bool ParseByteCount(const std::string& word, std::size_t& bytes) {
  const char* end = word.data() + word.size();
  const auto [stop, ec] = std::from_chars(word.data(), end, bytes);
  return ec == std::errc() && stop == end && bytes > 0;
}

// The options stand before the operation; everything from the operation on is its own.
bool ParseOptions(int argc, char** argv, Options& o, std::string& why) {
  int i = 1;
  for (; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--json") {
      o.json = true;
    } else if (arg == "--fold-lookalikes") {
      o.foldLookalikes = true;
    } else if (arg == "--help" || arg == "-h") {
      o.help = true;
    } else if (arg == "--base") {
      if (i + 1 == argc) return why = "--base needs a FILE", false;
      o.hasBase = true;
      o.base = argv[++i];
    } else if (arg == "--max-line") {
      if (i + 1 == argc || !ParseByteCount(argv[i + 1], o.maxLine)) {
        return why = "--max-line needs a positive number of BYTES", false;
      }
      o.hasMaxLine = true;
      ++i;
    } else if (arg == "--") {
      ++i;
      break;
    } else if (arg.starts_with("--")) {
      return why = "unknown option " + arg, false;
    } else {
      break;
    }
  }
  o.words.assign(argv + i, argv + argc);
  if (o.json && !o.words.empty()) return why = "--json takes no operation", false;
  if (o.hasMaxLine && !o.json) return why = "--max-line is for --json", false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // A write past a file-size limit then fails as an error instead of ending the process.
  std::signal(SIGXFSZ, SIG_IGN);
  std::ios::sync_with_stdio(false);
  Options o;
  std::string why;
  if (!ParseOptions(argc, argv, o, why)) return Refused(why, std::cerr);
  if (o.help) {
    const int status = RunHelp(o.words, std::cout, std::cerr);
    return OutputWritten(std::cout, std::cerr) ? status : 1;
  }
  FoldLookalikes(o.foldLookalikes);
  if (o.hasBase) {
    try {
      Bot.base = std::make_unique<vDataForBase>(BaseFileName(o.base));
    } catch (const UsageError& e) {
      return Refused(e.what(), std::cerr);
    }
  }
  if (o.json) return RunJsonMode(STDIN_FILENO, std::cout, std::cerr, {o.hasBase, o.maxLine});
  return RunPlainMode(o.words, o.hasBase, std::cout, std::cerr);
}
