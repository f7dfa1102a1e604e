#include "toolkit/generic_vectors.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>

using namespace lexomat;
using generic::Bytes16;

namespace {

Bytes16 Of(const std::array<std::uint8_t, 16>& lanes) {
  return generic::Load(lanes.data());
}

}  // namespace

// Each lane's place in the mask and in the sum, the extreme lane values included: sixteen lanes of
// 255, what a count down of 255 steps leaves, must sum without a carry out of the pairs.
TEST(GenericVectors, MarkBitsAndSumsFollowTheLanes) {
  std::mt19937 random(16);
  for (int round = 0; round < 1000; ++round) {
    std::array<std::uint8_t, 16> lanes;
    std::uint32_t bits = 0;
    std::uint64_t sum = 0;
    for (std::size_t k = 0; k < lanes.size(); ++k) {
      const auto r = random();
      lanes[k] = round % 3 == 0 ? 0xFF : round % 3 == 1 ? (r % 2 ? 0xFF : 0) : r & 0xFF;
      bits |= (lanes[k] >> 7) << k;
      sum += lanes[k];
    }
    const Bytes16 v = Of(lanes);
    ASSERT_EQ(generic::MarkBits(v), bits) << round;
    ASSERT_EQ(generic::SumOfLanes(v), sum) << round;
    ASSERT_EQ(generic::AnyNonzero(v), sum != 0) << round;
  }
}

// A compare gives 0xFF exactly in the lanes that hold the byte, whatever its sign bit.
TEST(GenericVectors, EqMarksTheEqualLanes) {
  std::array<std::uint8_t, 16> lanes;
  for (std::size_t k = 0; k < lanes.size(); ++k) lanes[k] = static_cast<std::uint8_t>(k * 17);
  for (int b : {0x00, 0x11, 0x7F, 0x88, 0xFF}) {
    std::uint32_t expected = 0;
    for (std::size_t k = 0; k < lanes.size(); ++k) expected |= std::uint32_t{lanes[k] == b} << k;
    EXPECT_EQ(generic::MarkBits(generic::Eq(Of(lanes), generic::Set(b))), expected) << b;
  }
}
