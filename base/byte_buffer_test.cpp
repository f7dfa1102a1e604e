#include "base/byte_buffer.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace lexomat;

namespace {

TEST(ByteBuffer, KeepsItsBytesThroughShrinkingAndGrowing) {
  ByteBuffer buffer("abcdef");
  EXPECT_EQ(buffer.view(), "abcdef");
  buffer.resize(3);
  EXPECT_EQ(buffer.view(), "abc");
  buffer.resize(5);  // within what it held: no new storage
  std::memcpy(buffer.data() + 3, "xy", 2);
  EXPECT_EQ(buffer.view(), "abcxy");
  buffer.resize(1000);  // beyond: copied into new storage
  EXPECT_EQ(buffer.view().substr(0, 5), "abcxy");
  EXPECT_EQ(buffer.size(), 1000u);
  EXPECT_EQ(ByteBuffer().view(), "");
}

}  // namespace
