// lexomat-cli: the library from the shell (one request) and over JSON lines (many requests on
// one bot).
#include <unistd.h>

#include <csignal>
#include <iostream>
#include <memory>
#include <string>

#include "base/vbot.h"
#include "base/vdataforbase.h"
#include "cli/argument_parsing.h"
#include "cli/json_mode.h"
#include "cli/operation_help.h"
#include "cli/options.h"
#include "cli/output.h"
#include "cli/plain_mode.h"
#include "cli/usage_error.h"
#include "cli/version.h"

using namespace lexomat;

int main(int argc, char** argv) {
  // A write past a file-size limit then fails as an error instead of ending the process.
  std::signal(SIGXFSZ, SIG_IGN);
  std::ios::sync_with_stdio(false);
  CommandLine c;
  std::string why;
  if (!ParseCommandLine(argc, argv, c, why)) return Refused(why, std::cerr);
  if (c.help || c.version) {
    int status = 0;
    if (c.help) {
      status = RunHelp(c.words, std::cout, std::cerr);
    } else {
      std::cout << "lexomat-cli " << Version() << '\n';
    }
    return OutputWritten(std::cout, std::cerr) ? status : 1;
  }
  FoldLookalikes(c.foldLookalikes);
  if (c.hasBase) {
    try {
      Bot.base = std::make_unique<vDataForBase>(BaseFileName(c.base));
    } catch (const UsageError& e) {
      return Refused(e.what(), std::cerr);
    }
  }
  if (c.json) return RunJsonMode(STDIN_FILENO, std::cout, std::cerr, {c.hasBase, c.maxLine});
  return RunPlainMode(c.words, {.hasBase = c.hasBase, .resultOnly = c.resultOnly}, std::cout,
                      std::cerr);
}
