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
            "Example: lexomat-cli NotLang ghbdtn → привет\n");
  EXPECT_EQ(err.str(), "");
}

TEST(OperationHelp, SaysWhenTheOperationNeedsABase) {
  EXPECT_NE(OperationHelp(*FindOperation("GetOtvet")).find("Needs --base FILE."),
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

TEST(OperationDocs, EmptyExampleWordsShowAsQuotes) {
  EXPECT_EQ(operations::ExampleLine(*FindOperation("Transliter")),
            "lexomat-cli Transliter жук \"\" → >|<yk");
  EXPECT_EQ(operations::ExampleLine(*FindOperation("NextOtvet")), "lexomat-cli NextOtvet → \"\"");
}

}  // namespace
