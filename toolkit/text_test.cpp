#include "toolkit/text.h"

#include <gtest/gtest.h>

#include "toolkit/errors.h"
#include "toolkit/testing/test_text.h"

using namespace lexomat;

TEST(Copy, OutOfRangeArguments) {
  struct Row {
    std::int32_t index, count;
    Text expected;
  };
  const Row rows[] = {
      {0, 3, Text("abc")},   // a raised index keeps the count
      {-5, 3, Text("abc")},  //
      {5, 10, Text("ef")},   //
      {7, 1, Text("")},      // past the end
      {2, 0, Text("")},      //
      {2, -1, Text("")},     //
      {1, 6, Text("abcdef")}, {INT32_MIN, INT32_MAX, Text("abcdef")},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(Copy(Text("abcdef"), r.index, r.count), r.expected) << r.index << "," << r.count;
  }
}

TEST(Pos, FindsFirstOccurrenceByteForByte) {
  EXPECT_EQ(Pos(Text("abc"), Text("")), 0);
  EXPECT_EQ(Pos(Text(""), Text("a")), 0);
  EXPECT_EQ(Pos(Text("abcabc"), Text("ca")), 3);
  EXPECT_EQ(Pos(Text("Abc"), Text("a")), 0);
  EXPECT_EQ(Pos(Text("ab"), Text("abc")), 0);
  EXPECT_EQ(Pos(Text("abc"), Text("abc")), 1);
  EXPECT_EQ(Pos(Text(std::string("a\0b", 3)), Text(std::string("\0b", 2))), 2);
}

TEST(Delete, RemovesOnlyInsideTheText) {
  struct Row {
    std::int32_t index, count;
    Text expected;
  };
  const Row rows[] = {
      {0, 2, Text("abcdef")},        {7, 1, Text("abcdef")}, {5, 10, Text("abcd")},
      {2, 0, Text("abcdef")},        {1, 1, Text("bcdef")},  {3, 2, Text("abef")},
      {6, INT32_MAX, Text("abcde")},
  };
  for (const Row& r : rows) {
    Text t = Text("abcdef");
    Delete(t, r.index, r.count);
    EXPECT_EQ(t, r.expected) << r.index << "," << r.count;
  }
  Text empty;
  Delete(empty, 1, 1);
  EXPECT_EQ(empty, Text(""));
}

TEST(SetLength, OnlyShortens) {
  const std::pair<std::int32_t, Text> rows[] = {
      {-1, Text("")}, {0, Text("")}, {2, Text("ab")}, {3, Text("abc")}, {10, Text("abc")}};
  for (const auto& [n, expected] : rows) {
    Text t = Text("abc");
    SetLength(t, n);
    EXPECT_EQ(t, expected) << n;
  }
}

TEST(CaseMapping, MapsCyrillicAndLatinPairs) {
  EXPECT_EQ(LowerCase(T("ЁЛКА Tree 1")), T("ёлка tree 1"));
  EXPECT_EQ(UpperCase(T("ёж і 5")), T("ЁЖ І 5"));
  EXPECT_EQ(LowerCase(T("ЂЃЉЊЌЋЏЎЈҐЄЇІЅ")), T("ђѓљњќћџўјґєїіѕ"));
  EXPECT_EQ(UpperCase(T("ђѓљњќћџўјґєїіѕ")), T("ЂЃЉЊЌЋЏЎЈҐЄЇІЅ"));
  EXPECT_EQ(UpperCase(T("№«»—")), T("№«»—"));
}

TEST(CharacterAccess, IsOneBasedAndChecked) {
  Text t = Text("abc");
  EXPECT_EQ(t[1], 'a');
  EXPECT_EQ(t[3], 'c');
  t[2] = 'X';
  EXPECT_EQ(t, Text("aXc"));
  for (std::int32_t p : {0, 4, -1, INT32_MIN, INT32_MAX}) {
    EXPECT_THROW(t[p], ERangeError) << p;
  }
  try {
    (void)Text()[1];
    FAIL();
  } catch (const ERangeError& e) {
    EXPECT_STREQ(e.what(), "Range check error");
  }
}

TEST(TextValue, CopiesNeverShareChanges) {
  Text a = Text("abc");
  Text b = a;
  b[1] = 'z';
  EXPECT_EQ(a, Text("abc"));
  EXPECT_EQ(a + b, Text("abczbc"));
}
