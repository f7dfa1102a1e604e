#include "toolkit/phrase_finder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t kNone = std::string_view::npos;

// Byte sets for generated texts: one byte gives "aaaa…", two give many near misses, bytes one bit
// apart catch a zero test that borrows into the next byte, and the extreme byte values are the
// ones a word-wide zero test gets wrong first.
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
// candidate of the word-wide test, or is random over the extreme byte values.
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
