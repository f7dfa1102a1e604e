#include "cli/operation_suggestions.h"

#include <gtest/gtest.h>

#include <string>

using namespace lexomat;

namespace {

TEST(OperationSuggestions, NearestNames) {
  const struct {
    const char* name;
    const char* suggestion;
  } rows[] = {
      {"notlang", "; did you mean NotLang?"},  // case alone
      {"NOTLANG", "; did you mean NotLang?"},
      {"NotLnag", "; did you mean NotLang?"},  // two neighbours swapped
      {"notlnag", "; did you mean NotLang?"},
      {"NotLan", "; did you mean NotLang?"},    // a letter dropped
      {"NotLangg", "; did you mean NotLang?"},  // one added
      {"NotLung", "; did you mean NotLang?"},   // one changed
      {"NtLng", "; did you mean NotLang?"},     // two edits on a long name
      {"Poz", "; did you mean Pos?"},           // one edit on a short one
      {"Cps", "; did you mean Caps?"},
      {"NaRus", "; did you mean NaRuss?"},
      {"CutOtD", "; did you mean CutOtDo?"},  // nearer than CutDo
      {"PosOtDO", "; did you mean PosOtDo?"},
      {"CutXtDo", "; did you mean CutOtDo?"},
      {"Cops", "; did you mean Copy or Caps?"},  // as near to both
      {"Ps", "; did you mean Pos?"},
      {"Fix", "; did you mean FixLayout?"},  // the beginning of a name
      {"fixlay", "; did you mean FixLayout?"},
      {"Na", "; did you mean NaEnglishe, NaRuss or NaytiVopros?"},
      {"CutO", "; did you mean CutDo or CutOtDo?"},  // one edit from CutDo, begins CutOtDo
      {"N", ""},                                     // one letter begins too many
      {"Pxx", ""},                                   // two edits from Pos: too far for a short name
      {"Frobnicate", ""},
      {"", ""},
      {"-", ""},
      {"привет", ""},
  };
  for (const auto& row : rows) EXPECT_EQ(DidYouMean(row.name), row.suggestion) << row.name;
}

TEST(OperationSuggestions, UnknownOperationMessage) {
  EXPECT_EQ(UnknownOperation("NotLnag"), "unknown operation NotLnag; did you mean NotLang?");
  EXPECT_EQ(UnknownOperation("Frobnicate"), "unknown operation Frobnicate");
}

TEST(OperationSuggestions, ALongNameCostsNothing) {
  const std::string name(16 * 1024 * 1024, 'a');
  EXPECT_TRUE(NearestOperations(name).empty());
  EXPECT_TRUE(NearestOperations("NotLang" + std::string(3, 'x')).empty());
}

}  // namespace
