#include "toolkit/byte_classes.h"

#include <gtest/gtest.h>

#include <random>

#include "toolkit/byte_map.h"
#include "toolkit/case_table.h"
#include "toolkit/lookalike_tables.h"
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

// Eight rectangles of changes, none the same: as many as the class bits hold, so the last one
// takes bit 7, which the low lookup sees as no change.
ByteTable EightRectangles() {
  ByteTable table = kSameByte;
  for (int k = 0; k < 8; ++k) {
    for (int column = 2 * k; column < 2 * k + 2; ++column) {
      const int x = 16 * k + column;
      table[x] = static_cast<unsigned char>(x + 3 * k + 1);
    }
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
  ByteTable nine = EightRectangles();
  nine[0xF0] = 0x01;
  std::mt19937 random(5);
  ByteTable scrambled;
  for (unsigned char& b : scrambled) b = static_cast<unsigned char>(random());
  struct Case {
    const char* name;
    ByteTable table;
    bool covered;
  };
  for (const Case& c : {Case{"identity", kSameByte, true}, Case{"shift", shifted, true},
                        Case{"eight", EightRectangles(), true}, Case{"nine", nine, false},
                        Case{"scrambled", scrambled, false}}) {
    const std::optional<ByteClasses> classes = ClassesOf(c.table);
    ASSERT_EQ(classes.has_value(), c.covered) << c.name;
    if (classes) {
      EXPECT_TRUE(ClassesMapLike(*classes, c.table)) << c.name;
    }
  }
}
