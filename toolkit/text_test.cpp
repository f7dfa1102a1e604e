#include "toolkit/text.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/errors.h"
#include "toolkit/testing/test_text.h"

using namespace lexomat;

TEST(Utf8Text, IsTheCodecsWindows1251Form) {
  EXPECT_EQ(Text(u8"привет, Ёж!"), Text("\xEF\xF0\xE8\xE2\xE5\xF2, \xA8\xE6!"));
  EXPECT_EQ(Text(std::u8string(u8"ё")), Text("\xB8"));
  EXPECT_EQ(Text(std::u8string_view(u8"a\0b", 3)), Text(std::string_view("a\0b", 3)));
  EXPECT_EQ(Text(u8""), Text());
}

TEST(Utf8Text, RefusesWhatWindows1251CannotHold) {
  const std::u8string rows[] = {
      u8"😀",                   // no Windows-1251 form
      u8"é",                   //
      std::u8string(1, 0xFF),  // malformed UTF-8
      std::u8string(1, 0xD0),  // a sequence cut short
  };
  for (const std::u8string& utf8 : rows) {
    EXPECT_THROW(Text{utf8}, EConvertError) << utf8.size();
  }
}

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

// A borrowing Text reads its caller's bytes where they are, and never writes them or lets a
// copy keep them.
TEST(TextBorrowing, ReadsInPlaceAndOwnsOnceChanged) {
  std::string source = "abc";
  const Text t = Text::Borrowing(source);
  EXPECT_TRUE(t.borrowed());
  EXPECT_EQ(t.view().data(), source.data());
  EXPECT_STREQ(t.c_str(), "abc");
  EXPECT_EQ(t, Text("abc"));
  EXPECT_LT(t, Text("abd"));
  EXPECT_EQ(std::hash<Text>()(t), std::hash<Text>()(Text("abc")));
  EXPECT_EQ(t[3], 'c');
  EXPECT_THROW((void)t.str(), std::logic_error);

  // Each way of changing a Text: the borrowed bytes stay as they were.
  const std::vector<std::pair<const char*, void (*)(Text&)>> changes = {
      {"x", [](Text& u) { u[1] = 'x'; }},
      {"+=", [](Text& u) { u += Text("d"); }},
      {"+= char", [](Text& u) { u += 'd'; }},
      {"str()", [](Text& u) { u.str() += 'd'; }},
      {"Delete", [](Text& u) { Delete(u, 1, 1); }},
      {"SetLength", [](Text& u) { SetLength(u, 1); }},
      {"UpperCase&&", [](Text& u) { u = UpperCase(std::move(u)); }},
  };
  for (const auto& [name, change] : changes) {
    Text u = Text::Borrowing(source);
    change(u);
    EXPECT_FALSE(u.borrowed()) << name;
    EXPECT_EQ(source, "abc") << name;
  }
  EXPECT_EQ(Text::Borrowing(source) + Text("d"), Text("abcd"));
  EXPECT_EQ(source, "abc");
}

// A borrowing Text cut at its front reads on in the same bytes, ended by the same zero; an
// owning one keeps the rest.
TEST(TextBorrowing, ACutFrontReadsOnInTheSameBytes) {
  const std::string source = "abc|def";
  Text t = Text::Borrowing(source);
  t.DropFront(2);
  EXPECT_TRUE(t.borrowed());
  EXPECT_EQ(t.view().data(), source.data() + 2);
  EXPECT_STREQ(t.c_str(), "c|def");
  t.DropFront(100);
  EXPECT_TRUE(t.empty());
  EXPECT_STREQ(t.c_str(), "");
  Text owned("abc");
  owned.DropFront(1);
  EXPECT_EQ(owned, Text("bc"));
  owned.DropFront(5);
  EXPECT_TRUE(owned.empty());
}

TEST(TextBorrowing, CopiesOwnTheirBytesAndMovesPassTheLoanOn) {
  std::string source = "abc";
  Text t = Text::Borrowing(source);
  const Text copy = t;
  Text assigned("zz");
  assigned = t;
  Text moved = std::move(t);
  EXPECT_TRUE(moved.borrowed());
  EXPECT_FALSE(t.borrowed());  // NOLINT(bugprone-use-after-move): a moved-from Text is empty
  EXPECT_TRUE(t.empty());
  source[0] = 'X';
  EXPECT_FALSE(copy.borrowed());
  EXPECT_FALSE(assigned.borrowed());
  EXPECT_EQ(copy, Text("abc"));
  EXPECT_EQ(assigned, Text("abc"));
  EXPECT_EQ(moved, Text("Xbc"));
  std::vector<Text> grown;
  for (int i = 0; i < 100; ++i) grown.push_back(Text::Borrowing(source));
  EXPECT_EQ(grown.front().view().data(), source.data());  // moved, not copied, when grown
}
