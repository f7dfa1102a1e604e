// The vector widening against the codec's table, on every target the run forces.
#include "toolkit/cp1251_wide.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "toolkit/cp1251.h"
#include "toolkit/testing/simd_targets.h"

using namespace lexomat;

namespace {

std::u16string Widened(const std::string& bytes) {
  std::vector<std::uint16_t> units(bytes.size() + 1, 0xFFFF);
  cp1251::WideOf(bytes.data(), bytes.size(), units.data());
  // The unit after the last is left as it was.
  EXPECT_EQ(units.back(), 0xFFFF);
  return std::u16string(units.begin(), units.end() - 1);
}

std::u16string Looked(const std::string& bytes) {
  std::u16string units;
  for (unsigned char b : bytes) units += cp1251::kCodePoints[b];
  return units;
}

}  // namespace

TEST(WideOf, EveryByteAtEveryOffset) {
  ForEachSimdTarget([](const char* target) {
    for (int b = 0; b < 256; ++b) {
      for (std::size_t at = 0; at < 70; ++at) {
        std::string bytes(at + 1 + at % 5, 'a');
        bytes[at] = static_cast<char>(b);
        ASSERT_EQ(Widened(bytes), Looked(bytes)) << target << ": byte " << b << " at " << at;
      }
    }
  });
}

TEST(WideOf, GeneratedTexts) {
  std::mt19937 random(7);
  ForEachSimdTarget([&](const char* target) {
    for (int round = 0; round < 300; ++round) {
      std::string bytes(random() % 300, '\0');
      // Mostly Cyrillic and ASCII, as Russian text is, with every other byte now and then.
      for (char& c : bytes) {
        const unsigned kind = random() % 8;
        c = static_cast<char>(kind < 4   ? 0xC0 + random() % 64
                              : kind < 7 ? random() % 128
                                         : random() % 256);
      }
      ASSERT_EQ(Widened(bytes), Looked(bytes)) << target << ": round " << round;
    }
  });
}
