#include "toolkit/text.h"

#include <gtest/gtest.h>

#include "toolkit/errors.h"
#include "toolkit/testing/test_text.h"

TEST(Copy, OutOfRangeArguments) {
  struct Row {
    std::int32_t index, count;
    Text expected;
  };
  const Row rows[] = {
      {0, 3, "abc"},   // a raised index keeps the count
      {-5, 3, "abc"},  //
      {5, 10, "ef"},   //
      {7, 1, ""},      // past the end
      {2, 0, ""},      //
      {2, -1, ""},     //
      {1, 6, "abcdef"}, {INT32_MIN, INT32_MAX, "abcdef"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(Copy("abcdef", r.index, r.count), r.expected) << r.index << "," << r.count;
  }
}

TEST(Pos, FindsFirstOccurrenceByteForByte) {
  EXPECT_EQ(Pos("abc", ""), 0);
  EXPECT_EQ(Pos("", "a"), 0);
  EXPECT_EQ(Pos("abcabc", "ca"), 3);
  EXPECT_EQ(Pos("Abc", "a"), 0);
  EXPECT_EQ(Pos("ab", "abc"), 0);
  EXPECT_EQ(Pos("abc", "abc"), 1);
  EXPECT_EQ(Pos(Text(std::string("a\0b", 3)), Text(std::string("\0b", 2))), 2);
}

TEST(Delete, RemovesOnlyInsideTheText) {
  struct Row {
    std::int32_t index, count;
    Text expected;
  };
  const Row rows[] = {
      {0, 2, "abcdef"}, {7, 1, "abcdef"}, {5, 10, "abcd"},         {2, 0, "abcdef"},
      {1, 1, "bcdef"},  {3, 2, "abef"},   {6, INT32_MAX, "abcde"},
  };
  for (const Row& r : rows) {
    Text t = "abcdef";
    Delete(t, r.index, r.count);
    EXPECT_EQ(t, r.expected) << r.index << "," << r.count;
  }
  Text empty;
  Delete(empty, 1, 1);
  EXPECT_EQ(empty, "");
}

TEST(SetLength, OnlyShortens) {
  const std::pair<std::int32_t, Text> rows[] = {
      {-1, ""}, {0, ""}, {2, "ab"}, {3, "abc"}, {10, "abc"}};
  for (const auto& [n, expected] : rows) {
    Text t = "abc";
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
  Text t = "abc";
  EXPECT_EQ(t[1], 'a');
  EXPECT_EQ(t[3], 'c');
  t[2] = 'X';
  EXPECT_EQ(t, "aXc");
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
  Text a = "abc";
  Text b = a;
  b[1] = 'z';
  EXPECT_EQ(a, "abc");
  EXPECT_EQ(a + b, "abczbc");
}
