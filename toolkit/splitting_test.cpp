#include <gtest/gtest.h>

#include "toolkit/testing/test_text.h"
#include "toolkit/vtext.h"

TEST(DoPosle, PartsBeforeAndAfter) {
  struct Row {
    Text text;
    Truth before;
    Text razd, expected;
  };
  const Row rows[] = {
      {"123-456", 1, "-4", "123"},
      {"123-456", 0, "-4", "56"},
      {"abc", 0, "|", "abc"},  // not found: less Length(razd) - 1 bytes
      {"abc", 0, "xy", "bc"},
      {"abc", 0, "wxyz", ""},
      {"abc", 0, "", "abc"},
      {"abc", 1, "|", ""},
      {"|abc", 1, "|", ""},
      {"abc|", 0, "|", ""},
      {"", 0, "|", ""},
      {"a|b|", 0, "|", "b|"},
      {"a|b|", 7, "|", "a"},  // any nonzero flag asks for the part before
  };
  for (const Row& r : rows) {
    vText v;
    EXPECT_EQ(v.DoPosle(r.text, r.before, r.razd), r.expected)
        << r.text.str() << " " << int(r.before) << " " << r.razd.str();
    EXPECT_EQ(v.razdLen, r.razd.Length());
  }
}

TEST(CutDo, CutsTheHeadAndConsumesTheDelimiter) {
  struct Row {
    Text text, razd, head, rest;
    std::int32_t pos;
  };
  const Row rows[] = {
      {"123-456", "3-", "12", "456", 3}, {"|x|", "|", "", "x|", 1},   {"x", "|", "", "x", 0},
      {"abc", "", "", "abc", 0},         {"abc|", "|", "abc", "", 4}, {"", "|", "", "", 0},
  };
  for (const Row& r : rows) {
    vText v;
    Text text = r.text;
    EXPECT_EQ(v.CutDo(text, r.razd), r.head) << r.text.str();
    EXPECT_EQ(text, r.rest) << r.text.str();
    EXPECT_EQ(v.pos, r.pos) << r.text.str();
    EXPECT_EQ(v.razdLen, r.razd.Length());
  }
}

TEST(CutDo, WalksATerminatedListButNotAnUnterminatedTail) {
  vText v;
  Text list = "a|b|c";
  EXPECT_EQ(v.CutDo(list, "|"), "a");
  EXPECT_EQ(v.CutDo(list, "|"), "b");
  EXPECT_EQ(v.CutDo(list, "|"), "");
  EXPECT_EQ(list, "c");
  EXPECT_EQ(v.pos, 0);
}

TEST(CutDo, DelimiterMayBeTheTextItself) {
  vText v;
  Text text = "ab";
  EXPECT_EQ(v.CutDo(text, text), "");
  EXPECT_EQ(text, "");
  EXPECT_EQ(v.pos, 1);
}
