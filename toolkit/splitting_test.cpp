#include <gtest/gtest.h>

#include "toolkit/testing/test_text.h"
#include "toolkit/vtext.h"

using namespace lexomat;

TEST(DoPosle, PartsBeforeAndAfter) {
  struct Row {
    Text text;
    Truth before;
    Text razd, expected;
  };
  const Row rows[] = {
      {Text("123-456"), 1, Text("-4"), Text("123")},
      {Text("123-456"), 0, Text("-4"), Text("56")},
      {Text("abc"), 0, Text("|"), Text("abc")},  // not found: less Length(razd) - 1 bytes
      {Text("abc"), 0, Text("xy"), Text("bc")},
      {Text("abc"), 0, Text("wxyz"), Text("")},
      {Text("abc"), 0, Text(""), Text("abc")},
      {Text("abc"), 1, Text("|"), Text("")},
      {Text("|abc"), 1, Text("|"), Text("")},
      {Text("abc|"), 0, Text("|"), Text("")},
      {Text(""), 0, Text("|"), Text("")},
      {Text("a|b|"), 0, Text("|"), Text("b|")},
      {Text("a|b|"), 7, Text("|"), Text("a")},  // any nonzero flag asks for the part before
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
      {Text("123-456"), Text("3-"), Text("12"), Text("456"), 3},
      {Text("|x|"), Text("|"), Text(""), Text("x|"), 1},
      {Text("x"), Text("|"), Text(""), Text("x"), 0},
      {Text("abc"), Text(""), Text(""), Text("abc"), 0},
      {Text("abc|"), Text("|"), Text("abc"), Text(""), 4},
      {Text(""), Text("|"), Text(""), Text(""), 0},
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

// What CutDo leaves of a borrowed text reads on in the caller's bytes, which stay as they were.
TEST(CutDo, LeavesABorrowedTextReadingOnInPlace) {
  const std::string source = "abc|def";
  Text cut = Text::Borrowing(source);
  vText v;
  EXPECT_EQ(v.CutDo(cut, Text("|")), Text("abc"));
  EXPECT_TRUE(cut.borrowed());
  EXPECT_EQ(cut.view().data(), source.data() + 4);
  EXPECT_EQ(cut, Text("def"));
  EXPECT_EQ(source, "abc|def");
}

TEST(CutDo, WalksATerminatedListButNotAnUnterminatedTail) {
  vText v;
  Text list = Text("a|b|c");
  EXPECT_EQ(v.CutDo(list, Text("|")), Text("a"));
  EXPECT_EQ(v.CutDo(list, Text("|")), Text("b"));
  EXPECT_EQ(v.CutDo(list, Text("|")), Text(""));
  EXPECT_EQ(list, Text("c"));
  EXPECT_EQ(v.pos, 0);
}

TEST(CutDo, DelimiterMayBeTheTextItself) {
  vText v;
  Text text = Text("ab");
  EXPECT_EQ(v.CutDo(text, text), Text(""));
  EXPECT_EQ(text, Text(""));
  EXPECT_EQ(v.pos, 1);
}
