// lexomat-cli: the library from the shell (one request) and over JSON lines (many requests on
// one bot).
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "base/vbot.h"
#include "base/vdataforbase.h"
#include "cli/json_mode.h"
#include "cli/plain_mode.h"
#include "toolkit/cp1251.h"
#include "toolkit/errors.h"

namespace {

struct Options {
  bool json = false;
  bool help = false;
  bool hasBase = false;
  std::string base;
  std::vector<std::string> words;  // the operation and its arguments
};

// The options stand before the operation; everything from the operation on is its own.
bool ParseOptions(int argc, char** argv, Options& o, std::string& why) {
  int i = 1;
  for (; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--json") {
      o.json = true;
    } else if (arg == "--help" || arg == "-h") {
      o.help = true;
    } else if (arg == "--base") {
      if (i + 1 == argc) return why = "--base needs a FILE", false;
      o.hasBase = true;
      o.base = argv[++i];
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
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  Options o;
  std::string why;
  if (!ParseOptions(argc, argv, o, why)) return Refused(why, std::cerr);
  if (o.help) {
    std::cout << HelpText();
    return 0;
  }
  if (o.hasBase) {
    try {
      Bot.base = std::make_unique<vDataForBase>(cp1251::FromUtf8(o.base));
    } catch (const EConvertError& e) {
      return Refused("--base: " + e.Message().str(), std::cerr);
    }
  }
  if (o.json) return RunJsonMode(std::cin, std::cout, o.hasBase);
  return RunPlainMode(o.words, o.hasBase, std::cout, std::cerr);
}
