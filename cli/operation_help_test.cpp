#include "cli/operation_help.h"

#include <gtest/gtest.h>

#include <sstream>

#include "packaging/operation_docs.h"

namespace {

TEST(OperationDocs, DescribeEveryOperationOnceInTheCliOrder) {
  const auto& docs = OperationDocs();
  const auto& ops = Operations();
  ASSERT_EQ(docs.size(), ops.size());
  for (std::size_t i = 0; i < ops.size(); ++i) {
    EXPECT_EQ(docs[i].name, ops[i].name) << "row " << i;
    EXPECT_FALSE(docs[i].summary.empty()) << ops[i].name;
  }
}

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
    EXPECT_NE(err.str().find("usage: lexomat-cli"), std::string::npos);
  }
}

TEST(OperationDocs, EmptyExampleWordsShowAsQuotes) {
  EXPECT_EQ(ExampleLine(*FindOperationDoc("Transliter")),
            "lexomat-cli Transliter жук \"\" → >|<yk");
  EXPECT_EQ(ExampleLine(*FindOperationDoc("NextOtvet")), "lexomat-cli NextOtvet → \"\"");
}

}  // namespace
