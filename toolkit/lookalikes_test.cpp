#include "toolkit/lookalike_tables.h"

#include <gtest/gtest.h>

#include "toolkit/errors.h"
#include "toolkit/testing/generated_inputs.h"
#include "toolkit/testing/reference_steps.h"
#include "toolkit/testing/test_text.h"
#include "toolkit/vtext.h"

using namespace lexomat;

TEST(LookalikeTables, PairLatinLettersWithTheRussianOnesTheyResemble) {
  EXPECT_EQ(Text(kLookalikeFrom), Text("eyuopakxcbnmETYUOPADHKXCBM"));
  EXPECT_EQ(Text(kLookalikeTo), T("еуиоракхсьптетуиораднкхсвм"));
}

TEST(AntiAntibot, LookalikesBecomeSmallRussianLetters) {
  struct Row {
    const char* text;
    const char* expected;
    Truth changed;
  };
  const Row rows[] = {
      {"peku", "реки", 1},     {"TOP", "тор", 1},  // capitals give small letters
      {"cyxapb", "сухарь", 1}, {"MAMA", "мама", 1}, {"qwz", "qwz", 0},
      {"кот", "кот", 0},       {"", "", 0},         {"kom", "кот", 1},
  };
  for (const Row& r : rows) {
    vText v;
    Truth changed = 0;
    EXPECT_EQ(v.AntiAntibot(T(r.text), changed, Text(kLookalikeFrom), Text(kLookalikeTo)),
              T(r.expected))
        << r.text;
    EXPECT_EQ(changed, r.changed) << r.text;
  }
}

TEST(AntiAntibot, EveryByteValueThroughTheLookalikeTables) {
  const Text from(kLookalikeFrom);
  const Text to(kLookalikeTo);
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    const std::size_t at = from.view().find(c);
    vText v;
    Truth changed = 0;
    const Text expected(std::string(1, at == std::string_view::npos ? c : to.view()[at]));
    EXPECT_EQ(v.AntiAntibot(Text(std::string(1, c)), changed, from, to), expected) << "byte " << b;
    EXPECT_EQ(changed, at == std::string_view::npos ? 0 : 1) << "byte " << b;
  }
}

TEST(AntiAntibot, ReplacesAgainByLaterEntries) {
  vText v;
  Truth changed = 0;
  EXPECT_EQ(v.AntiAntibot(Text("ab"), changed, Text("ab"), Text("bc")), Text("cc"));
  EXPECT_EQ(changed, 1);
}

// Pairs of tables one after another that differ in one byte of either table or in length: none
// may be taken for the one before.
TEST(AntiAntibot, EachCallUsesItsOwnTables) {
  struct Row {
    const char *from, *to, *expected;
  };
  const Row rows[] = {
      {"ab", "xy", "xyc"}, {"ab", "xz", "xzc"}, {"ab", "xz", "xzc"},
      {"cb", "xz", "azx"}, {"a", "x", "xbc"},   {"ab", "xy", "xyc"},
  };
  for (const Row& r : rows) {
    vText v;
    Truth changed = 0;
    EXPECT_EQ(v.AntiAntibot(Text("abc"), changed, Text(r.from), Text(r.to)), Text(r.expected))
        << r.from << " " << r.to;
  }
}

TEST(AntiAntibot, ChangedIsNeverCleared) {
  vText v;
  Truth changed = 5;
  EXPECT_EQ(v.AntiAntibot(Text("q"), changed, Text("a"), Text("b")), Text("q"));
  EXPECT_EQ(changed, 5);
  EXPECT_EQ(v.AntiAntibot(Text("xyz"), changed, Text("ab"), Text("cd")), Text("xyz"));
  EXPECT_EQ(v.AntiAntibot(Text("abc"), changed, Text(""), Text("")),
            Text("abc"));  // an empty from replaces nothing
  EXPECT_EQ(changed, 5);
}

TEST(AntiAntibot, ShorterToRaisesWhenItsMissingEntryIsNeeded) {
  struct Row {
    const char *text, *from, *to;
    Truth changedAfter;
  };
  const Row rows[] = {
      {"xb", "ab", "c", 0},  // b needs the missing second entry
      {"ab", "ab", "c", 1},  // a was replaced before b raised
      {"a", "ab", "b", 1},   // a became b, which needs the missing entry
      {"b", "ab", "", 0},    //
  };
  for (const Row& r : rows) {
    vText v;
    Truth changed = 0;
    EXPECT_THROW(v.AntiAntibot(Text(r.text), changed, Text(r.from), Text(r.to)), ERangeError)
        << r.text;
    EXPECT_EQ(changed, r.changedAfter) << r.text;
  }
  vText v;
  Truth changed = 0;
  EXPECT_EQ(v.AntiAntibot(Text("ax"), changed, Text("ab"), Text("c")),
            Text("cx"));  // the missing entry is never read
}

TEST(AntiAntibot, MatchesTheReferenceStepsOnGeneratedInputs) {
  GeneratedInputs in(31);
  const Text alphabet = T("abcаб");
  for (int i = 0; i < 20000; ++i) {
    const Text text = in.TextOver(alphabet, 8);
    const Text from = in.TextOver(alphabet, 5);
    Text to = in.TextOver(alphabet, 5);
    // Mostly at least as long as from, as the caller should pass it.
    while (in.Below(4) > 0 && to.Length() < from.Length()) to += in.ByteOf(alphabet);
    const Truth before = in.Flag();
    vText v;
    Truth mineChanged = before;
    Truth referenceChanged = before;
    ASSERT_EQ(RangeErrorOr([&] { return v.AntiAntibot(text, mineChanged, from, to); }),
              RangeErrorOr(
                  [&] { return reference_steps::AntiAntibot(text, referenceChanged, from, to); }))
        << Show(text) << " " << Show(from) << " " << Show(to);
    ASSERT_EQ(mineChanged, referenceChanged) << Show(text) << " " << Show(from) << " " << Show(to);
  }
}
