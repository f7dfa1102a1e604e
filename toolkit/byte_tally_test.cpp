#include "toolkit/byte_tally.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

using namespace lexomat;

namespace {

ByteCounts PlainCounts(const std::string& bytes) {
  ByteCounts counts{};
  for (char c : bytes) ++counts[static_cast<unsigned char>(c)];
  return counts;
}

}  // namespace

// Random bytes, few values and runs of one byte, at even and odd lengths, added to counts that
// are not zero.
TEST(AddByteCounts, AddsEachByteValuesCount) {
  std::mt19937 random(3);
  for (unsigned values : {256u, 3u, 1u}) {
    for (std::size_t n : {0, 1, 2, 3, 16, 17, 1000, 1001}) {
      std::string bytes(n, '\0');
      for (char& c : bytes) c = static_cast<char>(255 - random() % values);
      ByteCounts counts{};
      counts[0xFF] = 5;
      counts[0x00] = 7;
      AddByteCounts(bytes, counts);
      ByteCounts expected = PlainCounts(bytes);
      expected[0xFF] += 5;
      expected[0x00] += 7;
      for (int b = 0; b < 256; ++b) {
        ASSERT_EQ(counts[b], expected[b])
            << "byte " << b << ", " << values << " values, length " << n;
      }
    }
  }
}

// Both texts' counts, the longer one of either and lengths of both parities, read as signed
// differences; a balance that starts from counts taken of a third text adds to them.
TEST(AddByteBalance, AddsThePlusCountsAndTakesOffTheMinusCounts) {
  std::mt19937 random(4);
  const auto bytesOf = [&](std::size_t n, unsigned values) {
    std::string bytes(n, '\0');
    for (char& c : bytes) c = static_cast<char>(255 - random() % values);
    return bytes;
  };
  for (unsigned values : {256u, 3u}) {
    for (std::size_t n : {0, 1, 2, 5, 1000}) {
      for (std::size_t m : {0, 1, 4, 7, 1001}) {
        const std::string plus = bytesOf(n, values), minus = bytesOf(m, values);
        const std::string before = bytesOf(9, values);
        ByteCounts counts = PlainCounts(before);
        AddByteBalance(plus, minus, counts);
        const ByteCounts p = PlainCounts(plus), q = PlainCounts(minus), r = PlainCounts(before);
        for (int b = 0; b < 256; ++b) {
          const auto expected = static_cast<std::int64_t>(p[b]) - q[b] + r[b];
          ASSERT_EQ(static_cast<std::int32_t>(counts[b]), expected)
              << "byte " << b << ", lengths " << n << " and " << m;
        }
      }
    }
  }
}

// Runs of one byte longer than a 16-bit count holds, in either text or both, at both parities:
// the tables the texts are tallied into must hold a whole text's counts.
TEST(AddByteBalance, CountsRunsBeyondSixteenBits) {
  struct Row {
    std::size_t plus, minus;
  };
  for (const Row r : {Row{140001, 3}, Row{3, 140001}, Row{140001, 140000}, Row{131071, 0}}) {
    ByteCounts counts{};
    AddByteBalance(std::string(r.plus, 'a'), std::string(r.minus, 'a') + "bc", counts);
    EXPECT_EQ(static_cast<std::int32_t>(counts['a']),
              static_cast<std::int64_t>(r.plus) - static_cast<std::int64_t>(r.minus))
        << r.plus << " and " << r.minus;
    EXPECT_EQ(static_cast<std::int32_t>(counts['b']), -1) << r.plus << " and " << r.minus;
    EXPECT_EQ(counts['d'], 0u) << r.plus << " and " << r.minus;
  }
}
