#include "toolkit/byte_map.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "toolkit/case_table.h"
#include "toolkit/plain_byte_loops.h"
#include "toolkit/testing/byte_tables.h"
#include "toolkit/testing/simd_targets.h"
#include "toolkit/vbmi_lookup.h"

using namespace lexomat;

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

// Tables that visit no row, a few rows, most rows and every row of the vector lookup, with and
// without flipped alphabets, with an alphabet flipped all but one letter (which leaves its rows
// to the lookup), and folds that the comparisons pair (the case tables, one entry) or not.
std::vector<ByteTable> TablesOfEveryShape(std::mt19937& random) {
  ByteTable scrambled;
  for (unsigned char& b : scrambled) b = static_cast<unsigned char>(random());
  ByteTable oneEntry = kSameByte;
  oneEntry[0xB8] = 'e';
  ByteTable almostFlipped = case_table::kInverted;
  almostFlipped[0xC5] = 0xC5;
  // A fold with three bytes mapped alike, which the comparisons cannot pair.
  ByteTable threeAlike = case_table::kLower;
  threeAlike['@'] = 'a';
  return {kSameByte,          oneEntry,   case_table::kLower,
          case_table::kUpper, Rotation(), case_table::kInverted,
          almostFlipped,      threeAlike, scrambled};
}

// n random bytes, mostly drawn from few values so that mapped comparisons meet equal bytes.
std::string RandomBytes(std::mt19937& random, std::size_t n) {
  std::string bytes(n, '\0');
  for (char& c : bytes)
    c = static_cast<char>(random() % 3 ? "aAzZ\xC0\xE0\xA8\xB8."[random() % 9] : random());
  return bytes;
}

const std::uint8_t* U(const std::string& s, std::size_t at = 0) {
  return reinterpret_cast<const std::uint8_t*>(s.data()) + at;
}

// Every length from 0 to 100 and a few longer, at the start of a buffer and at odd offsets, so
// that the vector loops, their two-vector steps and their tails all run unaligned.
template <class Check>
void ForEveryLengthAndOffset(Check check) {
  ForEachSimdTarget([&](const char* target) {
    std::mt19937 random(11);
    std::vector<std::size_t> lengths;
    for (std::size_t n = 0; n <= 100; ++n) lengths.push_back(n);
    for (std::size_t n : {127, 128, 129, 255, 1000, 4097}) lengths.push_back(n);
    for (std::size_t n : lengths) {
      for (std::size_t offset : {0, 1, 3, 7}) {
        SCOPED_TRACE(testing::Message() << target << ", length " << n << ", offset " << offset);
        check(random, n, offset);
      }
    }
  });
}

}  // namespace

TEST(VectorByteMaps, MapLikeThePlainLoop) {
  ForEveryLengthAndOffset([](std::mt19937& random, std::size_t n, std::size_t offset) {
    const std::string src = RandomBytes(random, n + offset);
    for (const ByteTable& table : TablesOfEveryShape(random)) {
      std::string expected(n, '\0');
      plain::MapBytes(table.data(), U(src, offset),
                      reinterpret_cast<std::uint8_t*>(expected.data()), n);
      std::string inPlace = src;
      MapBytes(table, inPlace.data() + offset, inPlace.data() + offset, n);
      ASSERT_EQ(inPlace.substr(offset), expected);
      ASSERT_EQ(inPlace.substr(0, offset), src.substr(0, offset));
      ASSERT_EQ(MappedCopy(table, std::string_view(src).substr(offset)), expected);
    }
  });
}

// Through prepared maps, which take the classes where they have them: every byte value at every
// offset of a four-vector step and in every length of tail, in place and into another buffer.
TEST(VectorByteMaps, PreparedMapsMapEveryByteAtEveryOffset) {
  std::mt19937 random(13);
  std::vector<ByteTable> tables = TablesOfEveryShape(random);
  tables.push_back(Rectangles(7));
  tables.push_back(Rectangles(8));
  ForEachSimdTarget([&](const char* target) {
    for (const ByteTable& table : tables) {
      const ByteMap map(table);
      for (std::size_t offset = 0; offset < 4 * 64; offset += 1 + offset / 16) {
        for (std::size_t n : {std::size_t{256}, std::size_t{256 + 255}}) {
          std::string src(offset, '#');
          for (std::size_t i = 0; i < n; ++i) src += static_cast<char>(i + offset);
          std::string expected(n, '\0');
          plain::MapBytes(table.data(), U(src, offset),
                          reinterpret_cast<std::uint8_t*>(expected.data()), n);
          SCOPED_TRACE(testing::Message() << target << ", offset " << offset << ", length " << n
                                          << (map.classes() ? ", classes" : ", rows"));
          ASSERT_EQ(MappedCopy(map, std::string_view(src).substr(offset)), expected);
          std::string inPlace = src;
          MapBytes(map, inPlace.data() + offset, inPlace.data() + offset, n);
          ASSERT_EQ(inPlace.substr(offset), expected);
          ASSERT_EQ(inPlace.substr(0, offset), src.substr(0, offset));
        }
      }
    }
  });
}

TEST(VectorByteMaps, CompareLikeThePlainLoops) {
  ForEveryLengthAndOffset([](std::mt19937& random, std::size_t n, std::size_t offset) {
    const std::string a = RandomBytes(random, n + offset);
    std::string b = a;
    // Case changed here and there, and sometimes one other byte at a random place.
    for (char& c : b) {
      if (random() % 4 == 0) c = case_table::ToUpper(c);
    }
    if (n > 0 && random() % 2) b[offset + random() % n] = static_cast<char>(random());
    for (const ByteTable& table : TablesOfEveryShape(random)) {
      const ByteMap map(table);
      ASSERT_EQ(EqualMapped(map, a.data() + offset, b.data() + offset, n),
                plain::EqualMapped(table.data(), U(a, offset), U(b, offset), n));
      for (int wildcard : {0x2E, 0x41, 0xE0}) {  // . A а
        ASSERT_EQ(FitsMapped(map, a.data() + offset, b.data() + offset, n, wildcard),
                  plain::FitsMapped(table.data(), U(a, offset), U(b, offset), n, wildcard));
      }
    }
  });
}

TEST(VectorByteMaps, FindAHighByteAtEveryPosition) {
  ForEveryLengthAndOffset([](std::mt19937& random, std::size_t n, std::size_t offset) {
    std::string text(n + offset, 'q');
    text[0] = '\xFF';  // in front of the offset: never looked at
    EXPECT_EQ(AnyHighByte(std::string_view(text).substr(offset)), offset == 0 && n > 0);
    if (n == 0 || offset == 0) return;
    const std::size_t at = offset + random() % n;
    text[at] = static_cast<char>(0x80 + random() % 128);
    EXPECT_TRUE(AnyHighByte(std::string_view(text).substr(offset))) << "at " << at;
  });
}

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

// The two-table permute directly, where the processor has it (MapLikeThePlainLoop meets it on the
// VBMI target too): every table shape, length and offset, in place and into another buffer whose
// bytes beyond the n must stay.
TEST(VectorByteMaps, TwoTablePermuteMapsLikeThePlainLoop) {
  if (!SimdTargetsHere().front().vbmi) GTEST_SKIP() << "the processor has no AVX-512 VBMI";
  std::mt19937 random(12);
  for (std::size_t n : {0, 1, 63, 64, 65, 127, 128, 200, 255, 256, 257, 320, 321, 4097}) {
    for (std::size_t offset : {0, 1, 7}) {
      const std::string src = RandomBytes(random, n + offset);
      for (const ByteTable& table : TablesOfEveryShape(random)) {
        std::string expected(n, '\0');
        plain::MapBytes(table.data(), U(src, offset),
                        reinterpret_cast<std::uint8_t*>(expected.data()), n);
        std::string out(n + 70, '#');
        VbmiMapBytes(table.data(), U(src, offset), reinterpret_cast<std::uint8_t*>(out.data()), n);
        ASSERT_EQ(out.substr(0, n), expected) << "length " << n << ", offset " << offset;
        ASSERT_EQ(out.substr(n), std::string(70, '#'));
        std::string inPlace = src;
        auto* at = reinterpret_cast<std::uint8_t*>(inPlace.data()) + offset;
        VbmiMapBytes(table.data(), at, at, n);
        ASSERT_EQ(inPlace.substr(offset), expected);
      }
    }
  }
}

// Through the case tables, whose comparisons test the letter pairs by their bits first: every
// pair of bytes, one of them placed among copies of the other (at a place that varies, so that it
// meets the vector steps and the tail), on every target.
TEST(VectorByteMaps, CaseTablesCompareEveryPairOfBytes) {
  ForEachSimdTarget([](const char* target) {
    for (const ByteMap* map : {&case_table::LowerMap(), &case_table::UpperMap()}) {
      const ByteTable& table = map->table();
      for (int x = 0; x < 256; ++x) {
        const std::string a(130, static_cast<char>(x));
        for (int y = 0; y < 256; ++y) {
          std::string b = a;
          b[static_cast<std::size_t>(x + y) % b.size()] = static_cast<char>(y);
          ASSERT_EQ(EqualMapped(*map, a.data(), b.data(), a.size()), table[x] == table[y])
              << target << ", bytes " << x << " and " << y;
          // A wildcard without case, and ones that are letters (a mapped mask byte only acts as
          // one when the table maps to it).
          for (const unsigned char wildcard : {'.', 'A', '\xE0'}) {
            ASSERT_EQ(FitsMapped(*map, b.data(), a.data(), a.size(), wildcard),
                      table[x] == table[y] || table[y] == wildcard)
                << target << ", bytes " << x << " and " << y << ", wildcard " << int{wildcard};
          }
        }
      }
    }
  });
}

// The case tables map letters by their quick classes and hand each step that holds a byte they
// mark (a letter of rows 80-BF but Ё and ё, that the table changes) to the full classes, which then
// take the steps that follow for a stretch: one marked byte at every place of a letter text, and
// marked bytes close together and far apart, on every target.
TEST(VectorByteMaps, QuickClassesLeaveTheMarkedStepsToTheFullOnes) {
  for (const ByteTable& table : {case_table::kLower, case_table::kUpper, case_table::kInverted}) {
    const ByteMap map(table);
    ASSERT_NE(map.quickClasses(), nullptr);
    std::string letters, marked;
    for (int b = 0; b < 256; ++b) {
      const bool rare = b >= 0x80 && b < 0xC0 && table[b] != b && b != 0xA8 && b != 0xB8;
      (rare ? marked : letters) += static_cast<char>(b);
    }
    std::string text;
    while (text.size() < 10000) text += letters;
    auto expectMapped = [&](const std::string& src) {
      std::string expected(src.size(), '\0');
      plain::MapBytes(table.data(), U(src), reinterpret_cast<std::uint8_t*>(expected.data()),
                      src.size());
      ASSERT_EQ(MappedCopy(map, src), expected);
    };
    ForEachSimdTarget([&](const char* target) {
      SCOPED_TRACE(target);
      expectMapped(text);
      for (std::size_t at = 0; at < text.size(); at += 61) {
        SCOPED_TRACE(testing::Message() << "marked byte at " << at);
        std::string one = text;
        one[at] = marked[at % marked.size()];
        expectMapped(one);
      }
      std::mt19937 random(17);
      for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        std::string some = text;
        for (int k = 0; k < 1 + round % 5; ++k) {
          some[random() % some.size()] = marked[random() % marked.size()];
        }
        expectMapped(some);
      }
    });
  }
}
