#include "cli/operation_help.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace lexomat;

namespace {

using operations::FindOperation;

TEST(OperationHelp, ShowsSignatureSummaryAndExample) {
  std::ostringstream out, err;
  ASSERT_EQ(RunHelp({"NotLang"}, out, err), 0);
  EXPECT_EQ(out.str(),
            "NotLang text\n  text typed in the wrong keyboard layout repaired\n"
            "Example:\n  $ lexomat-cli NotLang ghbdtn\n  привет\n");
  EXPECT_EQ(err.str(), "");
}

TEST(OperationHelp, SaysWhenTheOperationNeedsABase) {
  EXPECT_NE(OperationHelp(*FindOperation("GetOtvet"))
                .find("Needs --base FILE.\n"
                      "Example, where base.ini holds кот → "
                      "мяу, гав:\n"),
            std::string::npos);
  EXPECT_EQ(OperationHelp(*FindOperation("Caps")).find("--base"), std::string::npos);
  // Log writes a file of its own.
  EXPECT_EQ(OperationHelp(*FindOperation("Log")).find("--base"), std::string::npos);
}

TEST(OperationHelp, ListLinesCarryTheSummary) {
  EXPECT_EQ(HelpLine(*FindOperation("CutDo")),
            "  CutDo text razd\n      cuts text at the first razd: returns the part before it "
            "and leaves the rest in text\n");
  EXPECT_EQ(HelpLine(*FindOperation("GetOtvet")).substr(0, 11), "* GetOtvet ");
}

TEST(OperationHelp, RefusesUnknownOrSeveralOperations) {
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"Nope"}, std::vector<std::string>{"Caps", "NotLang"}}) {
    std::ostringstream out, err;
    EXPECT_EQ(RunHelp(words, out, err), 2) << words[0];
    EXPECT_EQ(out.str(), "");
    EXPECT_NE(err.str().find("lexomat-cli: see 'lexomat-cli --help"), std::string::npos);
  }
}

// Examples are shell commands that run as printed: quoted where the shell would read a word
// otherwise, with the base where one is needed and --result-only where fields would follow.
TEST(OperationDocs, ExamplesAreCommandsThatRunAsPrinted) {
  const struct {
    const char* op;
    const char* command;
    const char* output;
  } rows[] = {
      {"Transliter", "lexomat-cli Transliter жук ''", ">|<yk"},
      {"FixLayout", "lexomat-cli FixLayout 'ltkf&'", "дела?"},
      {"CutOtDo", "lexomat-cli CutOtDo '<b>жирный</b>' '<b>' '</b>'", "жирный"},
      {"FindFrazs", "lexomat-cli FindFrazs приветмир 'мир|при|' '|'", "1"},
      {"CutDo", "lexomat-cli --result-only CutDo 123-456 3-", "12"},
      {"GetOtvet", "lexomat-cli --base base.ini --result-only GetOtvet кот", "мяу"},
      {"LoadOtvety", "lexomat-cli --base base.ini LoadOtvety кот", "count: 2\n…"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(operations::ExampleCommand(*FindOperation(row.op)), row.command);
    EXPECT_EQ(operations::ExampleOutput(*FindOperation(row.op)), row.output);
  }
}

TEST(OperationDocs, ShellQuoting) {
  const struct {
    const char* word;
    const char* quoted;
  } rows[] = {
      {"", "''"},
      {"abc-1.ini", "abc-1.ini"},
      {"привет", "привет"},
      {"a b", "'a b'"},
      {"it's", "'it'\\''s'"},
      {"$(x)", "'$(x)'"},
      {"a*", "'a*'"},
      {"~", "'~'"},
      {"#", "'#'"},
  };
  for (const auto& row : rows) EXPECT_EQ(operations::ShellQuoted(row.word), row.quoted);
}

}  // namespace
