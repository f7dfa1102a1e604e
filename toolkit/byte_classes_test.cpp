#include "toolkit/byte_classes.h"

#include <gtest/gtest.h>

#include <random>

#include "toolkit/byte_map.h"
#include "toolkit/case_table.h"
#include "toolkit/lookalike_tables.h"
#include "toolkit/testing/byte_tables.h"
#include "toolkit/vtext.h"

using namespace lexomat;

namespace {

// What AntiAntibot makes of each byte with the bench's look-alike tables.
ByteTable LookalikeReplacement() {
  ByteTable table{};
  for (int b = 0; b < 256; ++b) {
    Truth changed = 0;
    const Text one(std::string(1, static_cast<char>(b)));
    table[b] = static_cast<unsigned char>(
        vText().AntiAntibot(one, changed, Text(kLookalikeFrom), Text(kLookalikeTo)).view()[0]);
  }
  return table;
}

}  // namespace

// The case maps, the case inversion and the look-alike replacement, the tables mapped most, are
// mapped by classes: the searched covers are taken, and each maps all 256 bytes as its table
// does.
TEST(ByteClasses, TheTablesMappedMostHaveCovers) {
  for (const ByteTable& table :
       {case_table::kLower, case_table::kUpper, case_table::kInverted, LookalikeReplacement()}) {
    const std::optional<ByteClasses> classes = ClassesOf(table);
    ASSERT_TRUE(classes.has_value());
    for (int x = 0; x < 256; ++x) {
      ASSERT_EQ(ClassMapped(*classes, static_cast<std::uint8_t>(x)), table[x]) << "byte " << x;
    }
  }
  EXPECT_NE(case_table::LowerMap().classes(), nullptr);
  EXPECT_NE(case_table::UpperMap().classes(), nullptr);
}

// A table of few rectangles gets a class bit for each, up to eight; more, or changes scattered at
// random, get none, and the rows serve.
TEST(ByteClasses, FewRectanglesTakeOneBitEach) {
  ByteTable shifted{};
  for (int b = 0; b < 256; ++b) shifted[b] = static_cast<unsigned char>(b + 7);
  ByteTable nine = Rectangles(8);
  nine[0xF0] = 0x01;
  std::mt19937 random(5);
  ByteTable scrambled;
  for (unsigned char& b : scrambled) b = static_cast<unsigned char>(random());
  struct Case {
    const char* name;
    ByteTable table;
    bool covered, bitThreeUnused, highBytesStay;
  };
  for (const Case& c :
       {Case{"identity", kSameByte, true, true, true}, Case{"shift", shifted, true, true, false},
        Case{"seven", Rectangles(7), true, true, true},
        Case{"eight", Rectangles(8), true, false, true}, Case{"nine", nine, false, false, false},
        Case{"scrambled", scrambled, false, false, false}}) {
    const std::optional<ByteClasses> classes = ClassesOf(c.table);
    ASSERT_EQ(classes.has_value(), c.covered) << c.name;
    if (!classes) continue;
    EXPECT_TRUE(ClassesMapLike(*classes, c.table)) << c.name;
    EXPECT_EQ(classes->bitThreeUnused, c.bitThreeUnused) << c.name;
    EXPECT_EQ(classes->highBytesStay, c.highBytesStay) << c.name;
  }
}

// The look-alike replacement changes Latin letters alone, so its column lookup goes unmasked, and
// its cover leaves bit 3 unused: the ten-operation form. The case tables change bytes of every
// half.
TEST(ByteClasses, HighBytesStayWhereOnlySevenBitBytesChange) {
  EXPECT_TRUE(ClassesOf(LookalikeReplacement())->highBytesStay);
  EXPECT_TRUE(ClassesOf(LookalikeReplacement())->bitThreeUnused);
  for (const ByteTable& table : {case_table::kLower, case_table::kUpper, case_table::kInverted}) {
    EXPECT_FALSE(ClassesOf(table)->highBytesStay);
  }
}

// The case tables' quick classes mark only the letters of other Cyrillic alphabets that the table
// changes: the letters of both alphabets, Ё and ё and the punctuation of rows 80-BF, all of
// Russian text, are mapped quickly. A table that they do not map gets none.
TEST(ByteClasses, QuickClassesMarkOnlyTheRareLetters) {
  for (const ByteTable& table : {case_table::kLower, case_table::kUpper, case_table::kInverted}) {
    const std::optional<QuickClasses> quick = QuickClassesOf(table, *ClassesOf(table));
    ASSERT_TRUE(quick.has_value());
    for (int x = 0; x < 256; ++x) {
      const std::uint8_t cls = quick->rowClass[x >> 4] & quick->columnClass[x & 15];
      const bool rare = x >= 0x80 && x < 0xC0 && x != 0xA8 && x != 0xB8 && table[x] != x;
      ASSERT_EQ((cls & 0xF0) != 0, rare) << "byte " << x;
    }
  }
  EXPECT_FALSE(QuickClassesOf(LookalikeReplacement(), *ClassesOf(LookalikeReplacement())));
}
