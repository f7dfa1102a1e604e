// The completion script run by bash itself, as bash runs it on Tab: COMP_WORDS and COMP_CWORD
// set, the function called, COMPREPLY read back; once alone and once with bash-completion
// loaded.
#include "cli/completion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/testing/file_bytes.h"
#include "base/testing/test_folder.h"
#include "cli/request.h"

using namespace lexomat;

namespace {

constexpr const char* kBashCompletion = "/usr/share/bash-completion/bash_completion";

struct Case {
  const char* line;     // the words before the cursor, the last one being completed
  const char* offered;  // COMPREPLY sorted, one a line
};

// The words of line; an empty line or one ending in a blank completes an empty word.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string w; in >> w;) words.push_back(w);
  if (line.empty() || line.ends_with(' ')) words.emplace_back();
  return words;
}

// A bash script that completes every case in turn, printing what each offers and a line "--".
std::string Script(const std::vector<Case>& cases, bool withBashCompletion) {
  std::string s;
  if (withBashCompletion) s += std::string("source ") + kBashCompletion + "\n";
  s += std::string("source '") + LEXOMAT_COMPLETION + "'\n";
  for (const Case& c : cases) {
    s += "COMP_WORDS=(lexomat-cli";
    for (const std::string& w : Words(c.line)) s += " '" + w + "'";
    const std::string line = std::string("lexomat-cli ") + c.line;
    s += ")\nCOMP_CWORD=$((${#COMP_WORDS[@]} - 1)) COMP_LINE='" + line +
         "' COMP_POINT=" + std::to_string(line.size()) + "\n";
    s += "COMPREPLY=()\n_lexomat_cli\n";
    s += "[[ ${#COMPREPLY[@]} -gt 0 ]] && printf '%s\\n' \"${COMPREPLY[@]}\" | LC_ALL=C sort\n";
    s += "echo --\n";
  }
  return s;
}

// What each case offers, run by bash in folder.
std::vector<std::string> Offered(const std::vector<Case>& cases, bool withBashCompletion,
                                 const TestFolder& folder) {
  const std::filesystem::path script = folder / "complete.bash";
  std::ofstream(script) << Script(cases, withBashCompletion);
  const std::string command = "cd '" + (folder / "files").string() +
                              "' && bash --norc --noprofile '" + script.string() + "'";
  std::string output;
  FILE* bash = ::popen(command.c_str(), "r");
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, bash)) > 0;)
    output.append(buffer, n);
  EXPECT_EQ(::pclose(bash), 0);
  std::vector<std::string> each;
  std::istringstream in(output);
  std::string current;
  for (std::string line; std::getline(in, line);) {
    if (line == "--") {
      each.push_back(current);
      current.clear();
    } else {
      current += line + "\n";
    }
  }
  return each;
}

std::string EveryOperation() {
  std::vector<std::string> names;
  for (const Operation& op : operations::Operations()) names.push_back(op.name);
  std::ranges::sort(names);
  std::string s;
  for (const std::string& n : names) s += n + "\n";
  return s;
}

void ExpectCompletions(bool withBashCompletion) {
  TestFolder folder;
  std::filesystem::create_directories(folder / "files" / "data");
  for (const char* name : {"base.ini", "bot.log", "другой файл.ini"}) {
    WriteFileBytes(folder / "files" / name, "");
  }
  const std::string operations = EveryOperation();
  const std::vector<Case> cases = {
      {"", operations.c_str()},
      {"NotL", "NotLang\n"},
      {"Na", "NaEnglishe\nNaRuss\nNaytiVopros\n"},
      {"-", "--base\n--fold-lookalikes\n--help\n--json\n--max-line\n--result-only\n--version\n"},
      {"--r", "--result-only\n"},
      {"--json -", "--base\n--fold-lookalikes\n--json\n--max-line\n"},
      {"--json N", ""},
      {"--help Cut", "CutDo\nCutOtDo\n"},
      {"-h Not", "NotLang\n"},
      {"--help CutDo ", ""},
      {"--version ", ""},
      {"--max-line ", ""},
      {"--base b", "base.ini\nbot.log\n"},
      {"--base д", "другой файл.ini\n"},
      {"--base d", "data\n"},
      {"--base base.ini Get", "GetOtvet\n"},
      {"--base base.ini --result-only Log ", "base.ini\nbot.log\ndata\nдругой файл.ini\n"},
      {"Log b", "base.ini\nbot.log\n"},
      {"Log bot.log ", ""},  // the line is a text
      {"--base base.ini BaseFileExists b", "base.ini\nbot.log\n"},
      {"NotLang ", ""},
      {"NotLang b", ""},
      {"-- Not", "NotLang\n"},
      {"-- -", ""},
  };
  const std::vector<std::string> offered = Offered(cases, withBashCompletion, folder);
  ASSERT_EQ(offered.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(offered[i], cases[i].offered) << "lexomat-cli " << cases[i].line << "<Tab>";
  }
}

TEST(Completion, CompletesInBashAlone) {
  ExpectCompletions(false);
}

TEST(Completion, CompletesWithBashCompletionLoaded) {
  ASSERT_TRUE(std::filesystem::exists(kBashCompletion))
      << "bash-completion is not installed (scripts/install-deps installs it)";
  ExpectCompletions(true);
}

TEST(Completion, TheBuiltScriptIsTheGeneratedOne) {
  EXPECT_EQ(FileBytes(LEXOMAT_COMPLETION), BashCompletion());
}

}  // namespace
