#include "toolkit/byte_map.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A table that moves every byte value, so that an unmapped byte shows.
ByteTable Rotation() {
  ByteTable table{};
  for (int b = 0; b < 256; ++b) table[b] = static_cast<unsigned char>(b + 7);
  return table;
}

// All 256 byte values, then more, so that every length meets the unrolled loop and its tail.
std::string Bytes(std::size_t n) {
  std::string bytes(n, '\0');
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>(i * 37 + 11);
  return bytes;
}

}  // namespace

TEST(MapBytes, EveryByteOfEveryLengthAroundTheUnrolledStep) {
  const ByteTable table = Rotation();
  for (std::size_t n : {0, 1, 7, 8, 9, 15, 16, 17, 256, 263}) {
    const std::string src = Bytes(n);
    std::string copied = MappedCopy(table, src);
    std::string inPlace = src;
    MapBytes(table, inPlace.data(), inPlace.data(), n);
    ASSERT_EQ(copied.size(), n);
    for (std::size_t i = 0; i < n; ++i) {
      const auto expected = static_cast<char>(table[static_cast<unsigned char>(src[i])]);
      ASSERT_EQ(copied[i], expected) << "length " << n << " position " << i;
      ASSERT_EQ(inPlace[i], expected) << "in place, length " << n << " position " << i;
    }
  }
}

TEST(AnyByteIn, FindsAMarkedByteAtEveryPosition) {
  for (int marked = 0; marked < 256; ++marked) {
    ByteTable table{};
    table[marked] = 1;
    const std::string none(9, static_cast<char>(marked + 1));
    EXPECT_FALSE(AnyByteIn(table, none)) << "byte " << marked;
    for (std::size_t n = 1; n <= 9; ++n) {
      for (std::size_t at = 0; at < n; ++at) {
        std::string text = none.substr(0, n);
        text[at] = static_cast<char>(marked);
        ASSERT_TRUE(AnyByteIn(table, text)) << "byte " << marked << " at " << at << " of " << n;
      }
    }
  }
  EXPECT_FALSE(AnyByteIn(ByteTable{}, ""));
}
