// The command as a user runs it: arguments, output, exit codes.
#include <gtest/gtest.h>

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "base/testing/file_bytes.h"
#include "base/testing/test_folder.h"

using namespace lexomat;

namespace {

struct CliRun {
  int exitCode;
  std::string out, err;
};

// Runs the shell command "producer | command" with standard output to stdoutTo, else to a file
// that is read back, and standard error read back.
CliRun RunPiped(const std::string& producer, const std::string& command,
                const std::string& stdoutTo = "") {
  const auto dir = std::filesystem::temp_directory_path();
  // The process id keeps test processes running side by side apart. Runs within one process reuse
  // both names, so they must follow one another.
  const auto out = dir / ("lexomat-cli-out-" + std::to_string(getpid()));
  const auto err = dir / ("lexomat-cli-err-" + std::to_string(getpid()));
  // The redirections bind to the last command of the pipeline, so the producer's own standard
  // error stays out of r.err. A parenthesised subshell given as the command is covered whole.
  const std::string line = producer + " | " + command + " >" +
                           (stdoutTo.empty() ? out.string() : stdoutTo) + " 2>" + err.string();
  // The status of a pipeline is that of its last command, so a producer cut off by a broken pipe,
  // as when the command stops reading early, does not count as a failure.
  const int status = std::system(line.c_str());
  CliRun r{WIFEXITED(status) ? WEXITSTATUS(status) : -1, FileBytes(out), FileBytes(err)};
  std::filesystem::remove(out);
  std::filesystem::remove(err);
  return r;
}

// Runs the CLI through the shell with the given (already quoted) arguments and input.
CliRun RunCli(const std::string& args, const std::string& input = "") {
  // The input is printf's format, not plain data: the two characters \n become a line end, and a %
  // or a single quote in it would change the command. The empty default gives an input that ends
  // at once.
  return RunPiped("printf '" + input + "'", LEXOMAT_CLI " " + args);
}

// What arrives on fd up to and with the first line end, waiting at most 10 seconds for it.
std::string LineWithin10Seconds(int fd) {
  // One deadline for the whole line: a sender that trickles bytes gets no fresh 10 seconds for
  // each.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::string line;
  while (!line.ends_with('\n')) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd p{fd, POLLIN, 0};
    // The time left is tested before poll because a negative timeout would make poll wait without
    // end.
    if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    char c;
    // Reading byte by byte leaves whatever follows the line end in the pipe for the next call. At
    // the end of input read returns 0, and the part received so far is returned.
    if (::read(fd, &c, 1) != 1) break;
    line += c;
  }
  return line;
}

}  // namespace

// Positions count characters from 1, not UTF-8 bytes: Copy абвгд 2 3 takes characters 2 to 4, бвг.
// CutDo 123-456 3- finds its separator at position 3, so the result is 12, the text left is 456
// and razdLen is 2.
TEST(PlainMode, PrintsTheResultAndItsFields) {
  const struct {
    const char* args;
    const char* out;
  } rows[] = {
      {"Copy абвгд 2 3", "бвг\n"},
      {"Pos abcabc ca", "3\n"},
      {"CutDo 123-456 3-", "12\ntext: 456\npos: 3\nrazdLen: 2\n"},
      {"DoPosle abc 0 xy", "bc\nrazdLen: 2\n"},
      {"PoslednyayaFraza пример -1", "\n"},
      {"Sravnit Кот кот 1", "1\n"},
      {"NotLang ghbdtn", "привет\n"},
      {"Copy '' 1 1", "\n"},
      {"Sravnit Кот кот 2", "1\n"},  // every nonzero flag is true
      {"Sravnit Кот кот 255", "1\n"},
      {"--fold-lookalikes Caps πора", "ПОРА\n"},
      {"--fold-lookalikes FixLayout ghbdtn", "привет\n"},
      {"--fold-lookalikes LowerCase 'при\xE2\x80\x8Bвет'", "привет\n"},  // a zero-width space
  };
  for (const auto& row : rows) {
    const CliRun r = RunCli(row.args);
    EXPECT_EQ(r.exitCode, 0) << row.args << ": " << r.err;
    EXPECT_EQ(r.out, row.out) << row.args;
  }
}

TEST(PlainMode, ExitCodes) {
  const struct {
    const char* args;
    int exitCode;
    const char* errStart;
  } rows[] = {
      {"Char abc 9", 1, "lexomat-cli: Range check error\n"},
      {"StrToInt x1g", 1, "lexomat-cli: 'x1g' is not a valid integer value\n"},
      {"Copy abc 1", 2, "lexomat-cli: Copy takes 3 argument(s)"},
      {"Copy abc one 1", 2, "lexomat-cli: argument index must be a decimal integer"},
      {"Copy abc +1 1", 2, "lexomat-cli: argument index must be a decimal integer"},
      {"Copy abc 99999999999 1", 2, "lexomat-cli: argument index must lie in"},
      {"Frobnicate", 2, "lexomat-cli: unknown operation Frobnicate\n"},
      {"notlang x", 2, "lexomat-cli: unknown operation notlang; did you mean NotLang?\n"},
      {"NotLnag x", 2, "lexomat-cli: unknown operation NotLnag; did you mean NotLang?\n"},
      {"--help NOTLANG", 2, "lexomat-cli: unknown operation NOTLANG; did you mean NotLang?\n"},
      {"", 2, "lexomat-cli: no operation given"},
      {"--nope", 2, "lexomat-cli: unknown option --nope"},
      {"LowerCase ☺", 2, "lexomat-cli: Character U+263A has no Windows-1251 form"},
      {"Caps πора", 2, "lexomat-cli: Character U+03C0 has no Windows-1251 form"},  // folding is off
      {"--fold-lookalikes LowerCase ☺", 2, "lexomat-cli: Character U+263A has no Windows-1251"},
      {"GetOtvet кот", 2, "lexomat-cli: GetOtvet needs a base"},
      {"BaseFileExists .", 2, "lexomat-cli: BaseFileExists needs a base"},
      {"CutDo - -", 2, "lexomat-cli: only one argument may be - (standard input)"},
      {"Copy abc - 1", 2, "lexomat-cli: argument index must be a decimal integer"},
      {"--json --result-only", 2, "lexomat-cli: --result-only is not for --json"},
      {"--result-only --json", 2, "lexomat-cli: --result-only is not for --json"},
      {"--base", 2, "lexomat-cli: --base needs a FILE"},
      {"--json --max-line 0", 2, "lexomat-cli: --max-line needs a positive number of BYTES"},
      {"--json --max-line -5", 2, "lexomat-cli: --max-line needs a positive number of BYTES"},
      {"--json --max-line 1k", 2, "lexomat-cli: --max-line needs a positive number of BYTES"},
      {"--json --max-line", 2, "lexomat-cli: --max-line needs a positive number of BYTES"},
      {"--max-line 100 NotLang a", 2, "lexomat-cli: --max-line is for --json"},
      {"--json=1", 2, "lexomat-cli: --json takes no value\n"},
      {"--base= NotLang a", 2, "lexomat-cli: --base needs a FILE\n"},
      {"--res NotLang a", 2, "lexomat-cli: unknown option --res; did you mean --result-only?\n"},
      {"NotLang -x", 2, "lexomat-cli: unknown option -x\n"},  // a text of - goes after --
      {"NotLang a --json", 2, "lexomat-cli: --json takes no operation\n"},
      {"Fix ghbdtn", 2, "lexomat-cli: unknown operation Fix; did you mean FixLayout?\n"},
  };
  for (const auto& row : rows) {
    const CliRun r = RunCli(row.args);
    EXPECT_EQ(r.exitCode, row.exitCode) << row.args;
    EXPECT_TRUE(r.err.starts_with(row.errStart)) << row.args << ": " << r.err;
    // A refusal is its reason and where to read more, nothing else.
    const std::size_t hint = r.err.find('\n') + 1;
    if (row.exitCode == 2) {
      EXPECT_TRUE(r.err.substr(hint).starts_with("lexomat-cli: see 'lexomat-cli --help"))
          << row.args << ": " << r.err;
      EXPECT_EQ(r.err.find('\n', hint) + 1, r.err.size()) << row.args << ": " << r.err;
    }
    EXPECT_EQ(r.out, "") << row.args;
  }
}

// A refusal of a request of an operation points at that operation's help.
TEST(PlainMode, ARefusedRequestPointsAtItsOperationsHelp) {
  EXPECT_EQ(RunCli("Copy abc 1").err,
            "lexomat-cli: Copy takes 3 argument(s), got 2: Copy t index count\n"
            "lexomat-cli: see 'lexomat-cli --help Copy'\n");
  EXPECT_EQ(RunCli("--nope").err,
            "lexomat-cli: unknown option --nope\nlexomat-cli: see 'lexomat-cli --help'\n");
}

// Options as getopt reads them: anywhere before "--", values after '=' too; after "--" every
// word is an argument, and "-" alone or with digits is one anywhere.
TEST(PlainMode, OptionsAsGetoptReadsThem) {
  TestFolder folder;
  const std::string base = (folder / "base.ini").string();
  const struct {
    std::string args;
    const char* out;
  } rows[] = {
      {"CutDo 123-456 3- --result-only", "12\n"},
      {"CutDo --result-only 123-456 3-", "12\n"},
      {"--base='" + base + "' AddVoprosOtvet кот мяу --result-only", "1\n"},
      {"GetOtvet кот --base '" + base + "' --result-only", "мяу\n"},
      {"NotLang -- -x", "-ч\n"},
      {"-- NotLang --result-only", "--куыгде-щтдн\n"},
      {"--result-only NotLang -- --", "--\n"},
      {"--result-only Copy abcdef -1 3", "abc\n"},
      {"IntToStr -5 --result-only", "-5\n"},
  };
  for (const auto& row : rows) {
    const CliRun r = RunCli(row.args);
    EXPECT_EQ(r.exitCode, 0) << row.args << ": " << r.err;
    EXPECT_EQ(r.out, row.out) << row.args;
  }
}

TEST(PlainMode, HelpListsEveryOperationAndOption) {
  const CliRun r = RunCli("--help");
  EXPECT_EQ(r.exitCode, 0);
  for (const char* line :
       {"  CutDo text razd\n", "* AddVoprosOtvet question answer\n", "* NextOtvet\n",
        "  Transliter src buffer\n", "* BaseFileExists path\n", "  Log fileName line\n",
        "  --result-only ", "  --version, -V ", "  --base FILE ", "  --max-line BYTES ",
        "  --help, -h ", "A text argument - is read whole from standard input",
        "flags there taking true and false", "An unknown operation gets the nearest names",
        "bash completes options, operations and file names"}) {
    EXPECT_NE(r.out.find(line), std::string::npos) << line;
  }
}

TEST(PlainMode, Version) {
  for (const char* args : {"--version", "-V", "--version NotLang x", "--base b.ini --version"}) {
    const CliRun r = RunCli(args);
    EXPECT_EQ(r.exitCode, 0) << args;
    EXPECT_EQ(r.out, "lexomat-cli " LEXOMAT_VERSION "\n") << args;
  }
}

TEST(PlainMode, ResultOnlyLeavesTheFieldsOut) {
  const struct {
    const char* args;
    const char* out;
  } rows[] = {
      {"--result-only CutDo 123-456 3-", "12\n"},
      {"--result-only DoPosle abc 0 xy", "bc\n"},
      {"--result-only NotLang ghbdtn", "привет\n"},
      {"--result-only Copy '' 1 1", "\n"},
  };
  for (const auto& row : rows) {
    const CliRun r = RunCli(row.args);
    EXPECT_EQ(r.exitCode, 0) << row.args << ": " << r.err;
    EXPECT_EQ(r.out, row.out) << row.args;
  }
  TestFolder folder;
  const std::string base = "--result-only --base '" + (folder / "base.ini").string() + "' ";
  EXPECT_EQ(RunCli(base + "AddVoprosOtvet кот мяу").out, "1\n");
  // An empty text is a different case: Copy '' 1 1 above still prints its line end.
  EXPECT_EQ(RunCli(base + "LoadOtvety кот").out, "");  // a null result prints nothing
}

TEST(PlainMode, ADashTakesTheTextFromStandardInputWhole) {
  TestFolder folder;
  const std::string file = (folder / "input.txt").string();
  WriteFileBytes(file, "ghbdtn vbh");
  const struct {
    std::string producer, args, out;
  } rows[] = {
      {"printf ghbdtn", "NotLang -", "привет\n"},
      {"printf 'ghbdtn\\n'", "NotLang -", "привет\n\n"},  // its line end kept
      {"printf 'a\\r\\nb\\n\\n'", "UpperCase -", "A\r\nB\n\n\n"},
      {"true", "Copy - 1 1", "\n"},
      {"printf -- -", "CutDo 123-456 -", "123\ntext: 456\npos: 4\nrazdLen: 1\n"},  // the text "-"
      {"printf 3-", "--result-only CutDo 123-456 -", "12\n"},
      {"printf абв", "Pos - б", "2\n"},
      {"true", "NotLang - < '" + file + "'", "привет мир\n"},        // a file
      {"head -c 1000000 /dev/zero | tr '\\0' a", "Pos - b", "0\n"},  // beyond a pipe's buffer
  };
  for (const auto& row : rows) {
    // A < in the arguments takes effect after the pipe is connected, so in the row with the file
    // the command reads the file and not the producer. The output adds one line end to the text as
    // read: ghbdtn with its own line end gives two.
    const CliRun r = RunPiped(row.producer, LEXOMAT_CLI " " + row.args);
    EXPECT_EQ(r.exitCode, 0) << row.args << ": " << r.err;
    EXPECT_EQ(r.out, row.out) << row.producer << " | " << row.args;
  }
}

// Bytes that arrive but are not usable text give status 2, a read that fails gives 1. The position
// in the message counts from 1: in ab\377 the bad byte is the third. The shell can open / for
// reading, so the error arises in the command's own read.
TEST(PlainMode, StandardInputOfTheWrongFormIsRefused) {
  const struct {
    const char* producer;
    const char* args;
    int exitCode;
    const char* err;
  } rows[] = {
      {"printf ☺", "NotLang -", 2, "lexomat-cli: Character U+263A has no Windows-1251 form\n"},
      {"printf 'ab\\377'", "NotLang -", 2, "lexomat-cli: Invalid UTF-8 at byte 3\n"},
      {"printf x", "NotLang - < /", 1, "lexomat-cli: cannot read the input: Is a directory\n"},
  };
  for (const auto& row : rows) {
    const CliRun r = RunPiped(row.producer, std::string(LEXOMAT_CLI " ") + row.args);
    EXPECT_EQ(r.exitCode, row.exitCode) << row.args;
    EXPECT_TRUE(r.err.starts_with(row.err)) << row.args << ": " << r.err;
    EXPECT_EQ(r.out, "") << row.args;
  }
}

TEST(PlainMode, LogNeedsNoBase) {
  TestFolder folder;
  const std::string log = (folder / "bot.log").string();
  const CliRun r = RunCli("Log '" + log + "' привет");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "count: 0\notvety: \notvet: \n");
  EXPECT_EQ(FileBytes(log), "\xEF\xF0\xE8\xE2\xE5\xF2\r\n");
  EXPECT_FALSE(std::filesystem::exists(folder / "123.ini"));
}

TEST(PlainMode, BaseOperationsKeepTheFile) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("lexomat-plain-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string base = "--base '" + (dir / "база.ini").string() + "' ";
  EXPECT_EQ(RunCli(base + "AddVoprosOtvet кот мяу").out, "1\ncount: -1\notvety: \notvet: \n");
  EXPECT_EQ(RunCli(base + "GetOtvet кот").out, "мяу\ncount: 0\notvety: \notvet: мяу\n");
  EXPECT_EQ(RunCli(base + "LoadOtvety кот").out, "count: 1\notvety: мяу|\notvet: \n");
  RunCli(base + "AddVoprosOtvet кот гав");
  EXPECT_EQ(RunCli(base + "VseOtvety кот").out, "мяу\nгав\n");  // one a line, no fields
  EXPECT_EQ(RunCli(base + "VseOtvety пёс").out, "");
  EXPECT_EQ(FileBytes(dir / "база.ini"), "[4_0]\r\n?\xEA\xEE\xF2=\xEC\xFF\xF3|\xE3\xE0\xE2|\r\n");
  std::filesystem::remove_all(dir);
}

TEST(JsonProcess, FoldsLookalikesWhenAsked) {
  const std::string request = R"({"op":"Caps","args":["πора"]})"
                              "\\n";
  EXPECT_EQ(RunCli("--json --fold-lookalikes", request).out, "{\"ok\":\"ПОРА\"}\n");
  EXPECT_EQ(RunCli("--json", request).out,
            "{\"error\":{\"type\":\"Usage\",\"message\":\"Character U+03C0 has no Windows-1251 "
            "form\"}}\n");
}

TEST(JsonProcess, AnswersEachLineAndEndsWithZero) {
  const CliRun r = RunCli("--json", "{\"op\":\"Pos\",\"args\":[\"ab\",\"b\"]}\\n{}\\n");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out,
            "{\"ok\":2}\n{\"error\":{\"type\":\"Usage\",\"message\":\"\\\"op\\\" must be a "
            "string\"}}\n");
}

TEST(JsonProcess, OversizedLinesAreAnsweredAndTheNextRequestToo) {
  const std::string next = "{\"op\":\"IntToStr\",\"args\":[1]}\\n";
  // Both runs below must give this: one error for the long line, then the answer to the request
  // after it, so the rest of the long line is skipped and not taken for further requests.
  const std::string tooLong =
      R"({"error":{"type":"Usage","message":"the line is longer than 100 bytes"}})"
      "\n{\"ok\":\"1\"}\n";
  EXPECT_EQ(RunCli("--json --max-line 100", std::string(101, 'a') + "\\n" + next).out, tooLong);
  // No line end for far longer than the limit.
  const CliRun r =
      RunPiped("{ head -c 1000000 /dev/zero | tr '\\0' '['; printf '\\n" + next + "'; }",
               LEXOMAT_CLI " --json --max-line 100");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, tooLong);
}

TEST(JsonProcess, InputWithoutLineEndsIsNeverHeldWhole) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer needs more address space than the limit here allows";
#endif
  // 300 MB without a line end under a 100 MB limit of address space: held whole, it cannot fit.
  const CliRun r = RunPiped("head -c 300000000 /dev/zero | tr '\\0' a",
                            "(ulimit -v 100000; exec " LEXOMAT_CLI " --json)");
  // ulimit -v counts in units of 1024 bytes and holds for the subshell alone, whose process exec
  // replaces with the command; the producer and the test keep their own limits.
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // 16777216 is the limit in force without --max-line. The line is answered at the end of input
  // although no line end ever came.
  EXPECT_EQ(r.out,
            R"({"error":{"type":"Usage","message":"the line is longer than 16777216 bytes"}})"
            "\n");
}

TEST(JsonProcess, AClientThatSendsOneRequestAndWaitsIsAnswered) {
  // Index 0 of each pair is the end to read from, index 1 the end to write to. RunPiped would not
  // do here: its producer ends by itself, so it could not show whether an answer waits for the end
  // of input.
  int toCli[2], fromCli[2];
  ASSERT_EQ(::pipe(toCli), 0);
  ASSERT_EQ(::pipe(fromCli), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, toCli[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, fromCli[1], STDOUT_FILENO);
  // The child carries these actions out in the order added, so the closes must follow the dup2
  // calls. With toCli[1] left open the child would hold the write end of its own input and never
  // see it end, and waitpid below would hang.
  for (int fd : {toCli[0], toCli[1], fromCli[0], fromCli[1]}) {
    posix_spawn_file_actions_addclose(&actions, fd);
  }
  char* const argv[] = {const_cast<char*>("lexomat-cli"), const_cast<char*>("--json"), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, LEXOMAT_CLI, &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  ::close(toCli[0]);
  ::close(fromCli[1]);
  // The input stays open: the answer must come while the server waits for the next request.
  for (const auto& [request, answer] : {std::pair{R"({"op":"NotLang","args":["ghbdtn"]})"
                                                  "\n",
                                                  R"({"ok":"привет"})"
                                                  "\n"},
                                        std::pair{R"({"op":"IntToStr","args":[5]})"
                                                  "\n",
                                                  R"({"ok":"5"})"
                                                  "\n"}}) {
    const std::string line = request;
    ASSERT_EQ(::write(toCli[1], line.data(), line.size()), static_cast<ssize_t>(line.size()));
    // An answer held in a buffer until more input came would leave this line empty after 10
    // seconds. The second round shows that the server goes on after having waited.
    EXPECT_EQ(LineWithin10Seconds(fromCli[0]), answer);
  }
  ::close(toCli[1]);
  // Closing the write end just above is what ends the server; waiting for it before that would
  // block both sides.
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ::close(fromCli[0]);
}

TEST(CliOutput, OutputThatCannotBeWrittenIsAFailure) {
  const struct {
    const char* producer;
    const char* args;
  } rows[] = {
      {"true", "NotLang ghbdtn"},
      {"true", "--help"},
      {R"(printf '{"op":"IntToStr","args":[1]}\n')", "--json"},
      // More answers than any buffer holds: the first failed write ends the server.
      {R"(yes '{"op":"NotLang","args":["ghbdtn"]}' | head -n 100000)", "--json"},
  };
  for (const auto& row : rows) {
    const CliRun r = RunPiped(row.producer, std::string(LEXOMAT_CLI " ") + row.args, "/dev/full");
    EXPECT_EQ(r.exitCode, 1) << row.args;
    // An exact match, so the message appears once even when 100000 answers were due. No answer can
    // carry this failure, hence status 1 in JSON mode too.
    EXPECT_EQ(r.err, "lexomat-cli: cannot write the output: No space left on device\n") << row.args;
  }
}

TEST(CliOutput, AFileSizeLimitMakesAWriteFailNotTheProcess) {
  TestFolder folder;
  const std::string base = (folder / "base.ini").string();
  const std::string answer(5000, 'x');
  const std::string limited = "(ulimit -f 1; exec " LEXOMAT_CLI " --base '" + base + "' ";
  const CliRun plain = RunPiped("true", limited + "AddVoprosOtvet кот " + answer + ")");
  EXPECT_EQ(plain.exitCode, 1);
  EXPECT_EQ(plain.err,
            "lexomat-cli: Unable to write to " + base + "\nlexomat-cli: reason: File too large\n");
  const CliRun json = RunPiped(R"(printf '{"op":"WriteVopros","args":["кот",")" + answer +
                                   R"("]}\n{"op":"ReadOtvety","args":["кот"]}\n')",
                               limited + "--json)");
  EXPECT_EQ(json.exitCode, 0);
  EXPECT_EQ(json.out, R"({"error":{"type":"EIniFileException","message":"Unable to write to )" +
                          base + R"(","reason":"File too large","errno":27}})" + "\n" +
                          R"({"ok":"","section":-1,"sectionName":"4_0"})"
                          "\n");
}
