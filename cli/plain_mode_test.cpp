// The command as a user runs it: arguments, output, exit codes.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

struct CliRun {
  int exitCode;
  std::string out, err;
};

std::string Slurp(const std::filesystem::path& p) {
  std::string s;
  if (FILE* f = std::fopen(p.c_str(), "rb")) {
    std::array<char, 4096> buf;
    for (std::size_t n; (n = std::fread(buf.data(), 1, buf.size(), f)) > 0;)
      s.append(buf.data(), n);
    std::fclose(f);
  }
  return s;
}

// Runs the CLI through the shell with the given (already quoted) arguments and input.
CliRun RunCli(const std::string& args, const std::string& input = "") {
  const auto dir = std::filesystem::temp_directory_path();
  const auto out = dir / ("lexomat-cli-out-" + std::to_string(getpid()));
  const auto err = dir / ("lexomat-cli-err-" + std::to_string(getpid()));
  const std::string command = "printf '" + input + "' | " LEXOMAT_CLI " " + args + " >" +
                              out.string() + " 2>" + err.string();
  const int status = std::system(command.c_str());
  CliRun r{WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(out), Slurp(err)};
  std::filesystem::remove(out);
  std::filesystem::remove(err);
  return r;
}

}  // namespace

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
      {"Char abc 9", 1, "Range check error\n"},
      {"StrToInt x1g", 1, "'x1g' is not a valid integer value\n"},
      {"Copy abc 1", 2, "lexomat-cli: Copy takes 3 argument(s)"},
      {"Copy abc one 1", 2, "lexomat-cli: argument index must be a decimal integer"},
      {"Copy abc +1 1", 2, "lexomat-cli: argument index must be a decimal integer"},
      {"Copy abc 99999999999 1", 2, "lexomat-cli: argument index must lie in"},
      {"Frobnicate", 2, "lexomat-cli: unknown operation Frobnicate"},
      {"", 2, "lexomat-cli: no operation given"},
      {"--nope", 2, "lexomat-cli: unknown option --nope"},
      {"LowerCase ☺", 2, "lexomat-cli: Character U+263A has no Windows-1251 form"},
      {"GetOtvet кот", 2, "lexomat-cli: GetOtvet needs a base"},
  };
  for (const auto& row : rows) {
    const CliRun r = RunCli(row.args);
    EXPECT_EQ(r.exitCode, row.exitCode) << row.args;
    EXPECT_TRUE(r.err.starts_with(row.errStart)) << row.args << ": " << r.err;
    if (row.exitCode == 2) {
      EXPECT_NE(r.err.find("usage: lexomat-cli"), std::string::npos) << row.args;
    }
    EXPECT_EQ(r.out, "") << row.args;
  }
}

TEST(PlainMode, HelpListsEveryOperation) {
  const CliRun r = RunCli("--help");
  EXPECT_EQ(r.exitCode, 0);
  for (const char* line :
       {"  CutDo text razd\n", "* AddVoprosOtvet question answer\n", "* NextOtvet\n",
        "  Transliter src buffer\n", "* BaseFileExists path\n"}) {
    EXPECT_NE(r.out.find(line), std::string::npos) << line;
  }
}

TEST(PlainMode, BaseOperationsKeepTheFile) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("lexomat-plain-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string base = "--base '" + (dir / "база.ini").string() + "' ";
  EXPECT_EQ(RunCli(base + "AddVoprosOtvet кот мяу").out, "1\ncount: -1\notvety: \notvet: \n");
  EXPECT_EQ(RunCli(base + "GetOtvet кот").out, "мяу\ncount: 0\notvety: \notvet: мяу\n");
  EXPECT_EQ(RunCli(base + "LoadOtvety кот").out, "count: 1\notvety: мяу|\notvet: \n");
  EXPECT_EQ(Slurp(dir / "база.ini"), "[4_0]\r\n?\xEA\xEE\xF2=\xEC\xFF\xF3|\r\n");
  std::filesystem::remove_all(dir);
}

TEST(JsonProcess, AnswersEachLineAndEndsWithZero) {
  const CliRun r = RunCli("--json", "{\"op\":\"Pos\",\"args\":[\"ab\",\"b\"]}\\n{}\\n");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out,
            "{\"ok\":2}\n{\"error\":{\"type\":\"Usage\",\"message\":\"\\\"op\\\" must be a "
            "string\"}}\n");
}
