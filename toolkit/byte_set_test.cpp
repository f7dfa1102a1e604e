#include "toolkit/byte_set.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "toolkit/plain_byte_loops.h"
#include "toolkit/testing/simd_targets.h"

using namespace lexomat;

TEST(ByteSet, HoldsItsMembersUntilRemoved) {
  std::array<unsigned char, 256> members{};
  // Any nonzero entry marks a member, so 7 must count like 1.
  for (int b = 0; b < 256; b += 3) members[b] = 7;
  ByteSet set(members);
  for (int b = 0; b < 256; ++b) EXPECT_EQ(set.Contains(static_cast<unsigned char>(b)), b % 3 == 0);
  // 0xFF is 255, a multiple of 3, so this drops a real member.
  set.Remove(0xFF);
  set.Remove(0x01);  // not a member: no change
  for (int b = 0; b < 256; ++b) {
    EXPECT_EQ(set.Contains(static_cast<unsigned char>(b)), b % 3 == 0 && b != 0xFF) << b;
  }
}

// A removed byte is passed over by both searches as by Contains, on every target, before and
// after the first whole vector or word and the bytes that FirstNear tests one by one.
TEST(ByteSet, SearchesPastRemovedMembers) {
  ForEachSimdTarget([](const char* target) {
    ByteSet set = ByteSet::Every();
    for (int b = 0; b < 255; ++b) set.Remove(static_cast<unsigned char>(b));
    for (std::size_t at : {0, 1, 7, 8, 9, 15, 16, 17, 63, 64, 130}) {
      std::string text(at, '\xFE');
      text += '\xFF';
      for (std::size_t from : {std::size_t{0}, at / 2}) {
        EXPECT_EQ(set.FirstIn(text, from), at) << target << " from " << from;
        EXPECT_EQ(set.FirstNear(text, from), at) << target << " from " << from;
      }
      text.back() = '\x00';
      EXPECT_EQ(set.FirstIn(text, 0), text.size()) << target;
      EXPECT_EQ(set.FirstNear(text, 0), text.size()) << target;
    }
  });
}

// Random sets of every density against the plain search, at every length from 0 to 100 and a
// few longer, from every start up to an odd offset, on every vector target.
TEST(ByteSet, FindsTheFirstMemberLikeThePlainLoop) {
  ForEachSimdTarget([](const char* target) {
    std::mt19937 random(5);
    for (int density : {0, 1, 8, 64, 255}) {
      std::array<unsigned char, 256> members{};
      // Density 0 gives the empty set; 255 leaves a byte out only when its draw is 255.
      for (unsigned char& m : members) m = random() % 256 < static_cast<unsigned>(density);
      const ByteSet set(members);
      std::uint8_t bits[2][16] = {};
      for (int b = 0; b < 256; ++b) {
        // Byte 0xC1, for example, sets bit 4 of bits[1][1].
        if (members[b]) bits[b >> 7][b & 15] |= static_cast<std::uint8_t>(1u << ((b >> 4) & 7));
      }
      for (std::size_t n : {0, 1, 2, 15, 16, 17, 31, 32, 33, 63, 64, 65, 99, 100, 257, 3000}) {
        std::string text(n, '\0');
        for (char& c : text) c = static_cast<char>(random());
        for (std::size_t from = 0; from <= std::min<std::size_t>(n, 7); ++from) {
          const auto* in = reinterpret_cast<const std::uint8_t*>(text.data());
          const std::size_t expected = from + plain::FirstMember(bits, in + from, n - from);
          ASSERT_EQ(set.FirstIn(text, from), expected)
              << target << ", density " << density << ", length " << n << ", from " << from;
          // When from equals n the view is empty and expected is n, so the answer must be false.
          ASSERT_EQ(set.AnyIn(std::string_view(text).substr(from)), expected < n);
        }
      }
    }
  });
}

TEST(ByteSet, FindsAMemberAtEveryPosition) {
  for (int marked = 0; marked < 256; ++marked) {
    std::array<unsigned char, 256> table{};
    table[marked] = 1;
    // The filler wraps from 0xFF to 0, so it never equals the marked byte.
    const std::string none(9, static_cast<char>(marked + 1));
    EXPECT_FALSE(ByteSet(table).AnyIn(none)) << "byte " << marked;
    for (std::size_t n = 1; n <= 9; ++n) {
      for (std::size_t at = 0; at < n; ++at) {
        std::string text = none.substr(0, n);
        text[at] = static_cast<char>(marked);
        ASSERT_TRUE(ByteSet(table).AnyIn(text)) << "byte " << marked << " at " << at << " of " << n;
      }
    }
  }
  EXPECT_FALSE(ByteSet(std::array<unsigned char, 256>{}).AnyIn(""));
}
