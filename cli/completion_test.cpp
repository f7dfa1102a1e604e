// The completion script run by bash itself, as bash runs it on Tab: COMP_WORDS and COMP_CWORD
// set, the function called, COMPREPLY read back; once alone and once with bash-completion
// loaded.
#include "cli/completion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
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

// The words of line as bash splits them: at blanks, but not at one after a backslash, and '='
// a word of its own ("--base=" completes the word "="); an empty line or one ending in a blank
// completes an empty word.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words(1);
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == ' ' || c == '=') {
      if (!words.back().empty()) words.emplace_back();
      if (c == '=') words.back() = "=", words.emplace_back();
      continue;
    }
    if (c == '\\' && i + 1 < line.size()) words.back() += line[i++];
    words.back() += line[i];
  }
  if (words.size() > 1 && words.back().empty() && !line.ends_with(' ')) words.pop_back();
  return words;
}

// word in single quotes for bash.
std::string Quoted(const std::string& word) {
  std::string s = "'";
  for (char c : word) s += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return s + "'";
}

// A bash script that completes every case in turn, printing what each offers and a line "--".
std::string Script(const std::vector<Case>& cases, bool withBashCompletion) {
  std::string s;
  if (withBashCompletion) s += std::string("source ") + kBashCompletion + "\n";
  s += std::string("source '") + LEXOMAT_COMPLETION + "'\n";
  for (const Case& c : cases) {
    s += "COMP_WORDS=(lexomat-cli";
    for (const std::string& w : Words(c.line)) s += " " + Quoted(w);
    const std::string line = std::string("lexomat-cli ") + c.line;
    s += ")\nCOMP_CWORD=$((${#COMP_WORDS[@]} - 1)) COMP_LINE=" + Quoted(line) +
         " COMP_POINT=" + std::to_string(line.size()) + "\n";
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
      {"NotLang ghbdtn -", "--base\n--fold-lookalikes\n--result-only\n"},  // options after operands
      {"--r", "--result-only\n"},
      {"--json -", "--base\n--fold-lookalikes\n--json\n--max-line\n"},
      {"--json N", ""},
      {"--help Cut", "CutDo\nCutOtDo\n"},
      {"-h Not", "NotLang\n"},
      {"--help CutDo ", ""},
      {"--version ", ""},
      {"-V ", ""},
      {"--max-line ", ""},
      {"--base b", "base.ini\nbot.log\n"},
      {"--base д", "другой файл.ini\n"},
      {"--base d", "data\n"},
      {"--base=b", "base.ini\nbot.log\n"},
      {"--base=", "base.ini\nbot.log\ndata\nдругой файл.ini\n"},
      {"--base 'д", "другой файл.ini\n"},  // an unclosed quote
      {"--base другой\\ ф", "другой файл.ini\n"},
      {"--base=base.ini Get", "GetOtvet\n"},
      {"--base base.ini Get", "GetOtvet\n"},
      {"--base base.ini --result-only Log ", "base.ini\nbot.log\ndata\nдругой файл.ini\n"},
      {"Log b", "base.ini\nbot.log\n"},
      {"Log bot.log ", ""},  // the line is a text
      {"--base base.ini BaseFileExists b", "base.ini\nbot.log\n"},
      {"NotLang ", ""},
      {"NotLang b", ""},
      {"-- Not", "NotLang\n"},
      {"-- -", ""},
      {"NotLang -- -", ""},  // after --, a text
      {"Log --result-only b", "base.ini\nbot.log\n"},
      {"Copy abc -1 ", ""},  // a negative number is an argument
      {"Copy abc -1 2 --r", "--result-only\n"},
      {"--help Log ", ""},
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

// An interactive bash in a tmux session of its own, with bash-completion and the script loaded:
// keys are typed into it as a user types them.
class InteractiveBash {
 public:
  explicit InteractiveBash(const TestFolder& folder)
      : socket_((folder / "tmux").string()), folder_(folder / "files") {
    std::filesystem::create_directories(folder_);
    const std::filesystem::path rc = folder / "bashrc";
    std::ofstream(rc) << "source " << kBashCompletion << "\nsource " << Quoted(LEXOMAT_COMPLETION)
                      << "\nPS1='$ '\ncd " << Quoted(folder_.string()) << "\n";
    const std::string bash =
        "env -i TERM=screen INPUTRC=/dev/null HOME=" + Quoted(folder.path().string()) +
        " PATH=/usr/bin:/bin bash " + "--noprofile --rcfile " + Quoted(rc.string()) + " -i";
    started_ = Tmux("-f /dev/null new-session -d -x 200 -y 20 " + Quoted(bash));
  }
  ~InteractiveBash() { Tmux("kill-server"); }

  bool started() const { return started_; }
  const std::filesystem::path& folder() const { return folder_; }

  // Types text as it stands, then the keys named by tmux ("Tab", "Enter", "C-u").
  void Type(const std::string& text, const std::string& keys) const {
    Tmux("send-keys -t 0 -l " + Quoted(text));
    Tmux("send-keys -t 0 " + keys);
  }

  // Waits until bash has run everything typed so far: the keys are read in order, so a command
  // typed last has run when its file appears.
  bool Settled() const {
    const std::filesystem::path mark = folder_ / ".settled";
    Type("", "C-u");
    Type("touch .settled", "Enter");
    for (int i = 0; i < 2000 && !std::filesystem::exists(mark); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const bool settled = std::filesystem::remove(mark);
    return settled;
  }

 private:
  bool Tmux(const std::string& arguments) const {
    return std::system(
               ("tmux -S " + Quoted(socket_) + " " + arguments + " >/dev/null 2>&1").c_str()) == 0;
  }

  std::string socket_;
  std::filesystem::path folder_;
  bool started_ = false;
};

// Completing a word that holds a command substitution runs nothing, where a file name is
// completed (after --base, --base= and as Log's file argument) with bash-completion loaded;
// beside it, the same session completes a file name, so the script is the one that ran.
TEST(Completion, ATypedCommandIsNeverRun) {
  ASSERT_EQ(std::system("command -v tmux >/dev/null"), 0)
      << "tmux is not installed (scripts/install-deps installs it)";
  ASSERT_TRUE(std::filesystem::exists(kBashCompletion));
  TestFolder folder;
  InteractiveBash bash(folder);
  ASSERT_TRUE(bash.started());
  WriteFileBytes(bash.folder() / "base.ini", "");
  bash.Type("lexomat-cli --base ba", "Tab");
  bash.Type("", "C-a");
  bash.Type("echo ", "C-e");
  bash.Type(">completed", "Enter");
  for (const char* line : {"lexomat-cli --base '$(touch X)", "lexomat-cli --base=\"$(touch X)",
                           "lexomat-cli --base $(touch X)", "lexomat-cli Log `touch X`",
                           "lexomat-cli --base base.ini Log '$(touch X)"}) {
    bash.Type(line, "Tab Tab");
    ASSERT_TRUE(bash.Settled()) << line;
    EXPECT_FALSE(std::filesystem::exists(bash.folder() / "X")) << line << "<Tab> ran the command";
    std::filesystem::remove(bash.folder() / "X");
  }
  EXPECT_EQ(FileBytes(bash.folder() / "completed"), "lexomat-cli --base base.ini\n");
}

TEST(Completion, TheBuiltScriptIsTheGeneratedOne) {
  EXPECT_EQ(FileBytes(LEXOMAT_COMPLETION), BashCompletion());
}

}  // namespace
