#include "toolkit/case_flips.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "toolkit/byte_map.h"
#include "toolkit/case_table.h"
#include "toolkit/plain_byte_loops.h"
#include "toolkit/testing/simd_targets.h"

using namespace lexomat;

namespace {

std::string Mapped(const ByteTable& table, const std::string& text) {
  std::string out(text.size(), '\0');
  plain::MapBytes(table.data(), reinterpret_cast<const std::uint8_t*>(text.data()),
                  reinterpret_cast<std::uint8_t*>(out.data()), text.size());
  return out;
}

ByteTable AlmostFlipped() {
  ByteTable table = case_table::kInverted;
  table[0xC5] = 0xC5;
  return table;
}

ByteTable Flipped(ByteTable table, int byte, int to) {
  table[byte] = static_cast<unsigned char>(to);
  return table;
}

}  // namespace

// The flips found for a table map all its bytes but the rare letters, which are exactly the
// bytes of 80–BF that differ; a table that moves a byte the flips cannot gets none.
TEST(CaseFlips, FoundOnlyWhereTheyMapTheTable) {
  struct Case {
    const char* name;
    ByteTable table;
    bool found, capitals, smalls;
  };
  const Case cases[] = {
      {"lower", case_table::kLower, true, true, false},
      {"upper", case_table::kUpper, true, false, true},
      {"inverted", case_table::kInverted, true, true, true},
      {"same", kSameByte, true, false, false},
      {"a rare letter only", Flipped(kSameByte, 0x80, 0x90), true, false, false},
      {"all but one letter", AlmostFlipped(), false, false, false},
      {"a digit moved", Flipped(case_table::kLower, '1', '2'), false, false, false},
      {"Ё to Е", Flipped(case_table::kLower, 0xA8, 0xC5), false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto flips = CaseFlipsOf(c.table);
    ASSERT_EQ(flips.has_value(), c.found);
    if (!flips) continue;
    EXPECT_EQ(flips->capitals, c.capitals);
    EXPECT_EQ(flips->smalls, c.smalls);
    for (int b = 0; b < 256; ++b) {
      const bool rare = b >= 0x80 && b < 0xC0 && ((flips->rare >> (b - 0x80)) & 1);
      EXPECT_EQ(rare, b >= 0x80 && b < 0xC0 && CaseFlipped(*flips, b) != c.table[b]) << b;
      if (!rare) {
        EXPECT_EQ(CaseFlipped(*flips, b), c.table[b]) << b;
      }
    }
  }
}

// Every byte value at every offset of a sixteen-byte step and of the tail, among letters and
// among rare letters, in place and into another buffer, on every target.
TEST(CaseFlips, MapEveryByteAtEveryOffsetLikeTheTable) {
  const ByteTable tables[] = {case_table::kLower, case_table::kUpper, case_table::kInverted};
  ForEachSimdTarget([&](const char* target) {
    for (const ByteTable& table : tables) {
      const ByteMap map(table);
      for (const char* around : {"\xC0\xE0Zz", "\x80\x90\xA3\xBC", "\xAB\xBB\x97\xB9"}) {
        std::string text;
        for (int k = 0; k < 9; ++k) text += around;  // two steps and a tail of four
        for (std::size_t at = 0; at < text.size(); ++at) {
          for (int b = 0; b < 256; ++b) {
            std::string src = text;
            src[at] = static_cast<char>(b);
            SCOPED_TRACE(testing::Message() << target << ", byte " << b << " at " << at);
            const std::string expected = Mapped(table, src);
            ASSERT_EQ(MappedCopy(map, src), expected);
            MapBytes(map, src.data(), src.data(), src.size());
            ASSERT_EQ(src, expected);
          }
        }
      }
    }
  });
}
