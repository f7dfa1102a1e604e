#include "toolkit/phrase_finder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/case_table.h"
#include "toolkit/testing/simd_targets.h"

using namespace lexomat;

namespace {

constexpr std::size_t kNone = std::string_view::npos;

// Byte sets for generated texts: one byte gives "aaaa…", two give many near misses, bytes one bit
// apart and the extreme byte values catch a byte compare that is off by a bit or by its sign.
const std::vector<std::string> kAlphabets = {
    std::string("\x00\x7F\x80\xFF", 4), "a",        "ab",
    std::string("\x00\x01", 2),         "\x7F\x80", "\xFE\xFF",
    std::string("\x00\x01\xFE\xFF", 4), "\xEA\xEE "};

std::string RandomOver(std::mt19937& random, const std::string& alphabet, std::size_t n) {
  std::string bytes(n, '\0');
  for (char& c : bytes) c = alphabet[random() % alphabet.size()];
  return bytes;
}

// Texts of every length up to 100, covering every offset of a phrase against word boundaries.
constexpr std::size_t kMaxText = 100;
constexpr std::size_t kMaxPhrase = 20;

// Longer than four of the widest vectors (64 bytes), so that a planted phrase meets the block of
// four, the single vectors and the byte-wise tail at every offset.
constexpr std::size_t kPastTheBlocks = 4 * 64 + 2 * kMaxPhrase + 7;

std::string Lower(std::string s) {
  for (char& c : s) c = case_table::ToLower(c);
  return s;
}

// The plain forms the vector search is compared with.
std::size_t PlainFind(std::string_view text, std::string_view phrase, std::size_t from, Fold fold) {
  if (fold == Fold::kNo) return text.find(phrase, from);
  return std::string_view(Lower(std::string(text))).find(phrase, from);
}

std::size_t PlainCount(std::string_view text, std::string_view phrase, Fold fold) {
  std::size_t count = 0;
  for (std::size_t at = PlainFind(text, phrase, 0, fold); at != kNone;
       at = PlainFind(text, phrase, at + 1, fold)) {
    ++count;
  }
  return count;
}

// Case pairs of both alphabets, the pairs of Windows-1251 that are not 0x20 apart, and bytes
// without a case.
const std::string kCasePairs = "aAzZ\xE0\xC0\xFF\xDF\xB8\xA8\x90\x80\x83\x81\xBC\xA3 |";

}  // namespace

TEST(FindPhrase, EdgesAgreeWithFind) {
  struct Row {
    std::string_view text, phrase;
    std::size_t from;
  };
  const Row rows[] = {
      {"", "", 0},        {"", "", 1},        {"abc", "", 3},     {"abc", "", 4},
      {"abc", "a", 3},    {"abc", "c", 2},    {"abc", "abc", 0},  {"abc", "abc", 1},
      {"abc", "abcd", 0}, {"ab", "b", kNone}, {"abc", "", kNone}, {"a ko ko", "ko", 3},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(FindPhrase(row.text, row.phrase, row.from), row.text.find(row.phrase, row.from))
        << '"' << row.text << "\" \"" << row.phrase << "\" from " << row.from;
  }
}

// Random phrases over a small alphabet occur often, partly, and overlapping.
TEST(FindPhrase, AgreesWithFindOnRandomTextsAtEveryStart) {
  std::mt19937 random(1251);
  for (const std::string& alphabet : kAlphabets) {
    for (std::size_t size = 0; size <= kMaxText; ++size) {
      const std::string text = RandomOver(random, alphabet, size);
      for (std::size_t n = 1; n <= kMaxPhrase; ++n) {
        const std::string phrase = size >= n && random() % 2 == 0
                                       ? text.substr(random() % (size - n + 1), n)
                                       : RandomOver(random, alphabet, n);
        for (std::size_t from = 0; from <= size + 1; ++from) {
          ASSERT_EQ(FindPhrase(text, phrase, from), std::string_view(text).find(phrase, from))
              << "alphabet " << alphabet.size() << " size " << size << " phrase " << n << " from "
              << from;
        }
      }
    }
  }
}

// The background repeats the phrase's first or last byte, so that nearly every start is a
// candidate of the vector test, or is random over the extreme byte values.
TEST(FindPhrase, FindsAPhrasePlantedAtEveryPosition) {
  std::mt19937 random(866);
  const std::string& extremes = kAlphabets.front();
  for (std::size_t n = 1; n <= kMaxPhrase; ++n) {
    const std::string phrase = RandomOver(random, extremes, n);
    for (std::size_t size = n; size <= kMaxText; ++size) {
      const std::string backgrounds[] = {std::string(size, phrase.front()),
                                         std::string(size, phrase.back()),
                                         RandomOver(random, extremes, size)};
      for (const std::string& background : backgrounds) {
        for (std::size_t at = 0; at + n <= size; ++at) {
          const std::string text = background.substr(0, at) + phrase + background.substr(at + n);
          for (const std::size_t from : {std::size_t{0}, at, at + 1}) {
            ASSERT_EQ(FindPhrase(text, phrase, from), std::string_view(text).find(phrase, from))
                << "phrase " << n << " size " << size << " at " << at << " from " << from;
          }
        }
      }
    }
  }
}

// The folded search looks for a byte and its capital only: nothing else may fold to that byte.
TEST(FindPhrase, EveryByteFoldsToItselfOrFromTheCapitalOfItsFold) {
  for (int b = 0; b < 256; ++b) {
    const unsigned char folded = case_table::kLower[b];
    EXPECT_TRUE(folded == b || case_table::kUpper[folded] == b) << "byte " << b;
  }
}

// On every vector target, since the test of a folded byte takes one compare or two, by the pair.
TEST(FindPhrase, FoldedAgreesWithFindInTheLowerCase) {
  ForEachSimdTarget([](const char* target) {
    std::mt19937 random(1252);
    for (std::size_t size = 0; size <= kPastTheBlocks; ++size) {
      const std::string text = RandomOver(random, kCasePairs, size);
      for (std::size_t n = 1; n <= kMaxPhrase; ++n) {
        const std::string piece = size >= n && random() % 2 == 0
                                      ? text.substr(random() % (size - n + 1), n)
                                      : RandomOver(random, kCasePairs, n);
        // Now and then a phrase with capitals, which a folded search never finds.
        const std::string phrase = random() % 4 == 0 ? piece : Lower(piece);
        for (const std::size_t from : {std::size_t{0}, std::size_t{1}, random() % (size + 2)}) {
          ASSERT_EQ(FindPhrase(text, phrase, from, Fold::kYes),
                    PlainFind(text, phrase, from, Fold::kYes))
              << target << ", size " << size << " phrase " << n << " from " << from;
        }
        ASSERT_EQ(CountOccurrences(text, phrase, Fold::kYes), PlainCount(text, phrase, Fold::kYes))
            << target << ", size " << size << " phrase " << n;
      }
    }
  });
}

// Every start, against every offset from the vector blocks and from the text's alignment, in a
// background that repeats the phrase's first or last byte in the other case, or random bytes.
TEST(FindPhrase, FindsAndCountsAPhrasePlantedAtEveryPositionAndAlignment) {
  std::mt19937 random(867);
  for (const Fold fold : {Fold::kNo, Fold::kYes}) {
    for (std::size_t n = 1; n <= kMaxPhrase; n += n < 4 ? 1 : 5) {
      const std::string phrase = Lower(RandomOver(random, kCasePairs, n));
      const std::string planted =
          fold == Fold::kYes
              ? std::string(1, case_table::ToUpper(phrase.front())) + phrase.substr(1)
              : phrase;
      const std::string backgrounds[] = {
          std::string(kPastTheBlocks, case_table::ToUpper(phrase.front())),
          std::string(kPastTheBlocks, case_table::ToUpper(phrase.back())),
          RandomOver(random, kCasePairs, kPastTheBlocks)};
      for (const std::string& background : backgrounds) {
        for (std::size_t offset = 0; offset < 4; ++offset) {
          for (std::size_t at = offset; at + n <= background.size(); ++at) {
            std::string buffer = background;
            buffer.replace(at, n, planted);
            const std::string_view text = std::string_view(buffer).substr(offset);
            const std::size_t from = random() % (at - offset + 1);
            ASSERT_EQ(FindPhrase(text, phrase, from, fold), PlainFind(text, phrase, from, fold))
                << "phrase " << n << " at " << at << " offset " << offset;
            ASSERT_EQ(CountOccurrences(text, phrase, fold), PlainCount(text, phrase, fold))
                << "phrase " << n << " at " << at << " offset " << offset;
          }
        }
      }
    }
  }
}

// Batches that end inside a run of occurrences resume where the step says.
TEST(FindOccurrences, ResumesAfterEachOccurrenceByTheStep) {
  struct Row {
    std::string_view text, phrase;
    std::size_t from, step;
    Fold fold;
    std::vector<std::size_t> expected;
  };
  const Row rows[] = {
      {"aaaaa", "aa", 0, 1, Fold::kNo, {0, 1, 2, 3}},
      {"aaaaa", "aa", 0, 2, Fold::kNo, {0, 2}},
      {"AaAaA", "aa", 1, 2, Fold::kYes, {1, 3}},
      {"AaAaA", "Aa", 0, 1, Fold::kYes, {}},  // a capital never occurs in a lower case
      {"xabx", "ab", 0, 1, Fold::kNo, {1}},
  };
  for (const Row& r : rows) {
    for (std::size_t capacity = 1; capacity <= 3; ++capacity) {
      std::vector<std::size_t> starts;
      for (std::size_t from = r.from;;) {
        std::size_t batch[3];
        const std::size_t found =
            FindOccurrences(r.text, r.phrase, from, r.step, r.fold, batch, capacity);
        starts.insert(starts.end(), batch, batch + found);
        if (found < capacity) break;
        from = batch[found - 1] + r.step;
      }
      EXPECT_EQ(starts, r.expected) << r.text << " / " << r.phrase << " capacity " << capacity;
    }
  }
}

// Every lane matching at every step, far beyond what an eight-bit count holds, so that the
// counts of short phrases must be widened in time; the lengths lie at and around the widening's
// steps of 16- and 64-byte vectors.
TEST(CountOccurrences, LongRunsOfOneByte) {
  for (std::size_t n : {255 * 16 - 1, 255 * 16 + 1, 2 * 127 * 64, 2 * 127 * 64 + 3, 100000}) {
    const std::string run(n, 'a');
    EXPECT_EQ(CountOccurrences(run, "a", Fold::kNo), n) << n;
    EXPECT_EQ(CountOccurrences(run, "aa", Fold::kYes), n - 1) << n;
    EXPECT_EQ(CountOccurrences(std::string(n, 'A'), "a", Fold::kYes), n) << n;
  }
}
