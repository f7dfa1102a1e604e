#include "toolkit/letter_tally.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "toolkit/testing/simd_targets.h"

using namespace lexomat;

namespace {

std::vector<std::uint64_t> PlainTally(std::string_view text,
                                      const std::vector<LetterForms>& forms) {
  std::vector<std::uint64_t> counts(forms.size(), 0);
  for (char c : text) {
    const auto b = static_cast<std::uint8_t>(c);
    for (std::size_t k = 0; k < forms.size(); ++k)
      counts[k] += b == forms[k].one || b == forms[k].other;
  }
  return counts;
}

std::vector<std::uint64_t> Tally(std::string_view text, const std::vector<LetterForms>& forms) {
  std::vector<std::uint64_t> counts(forms.size(), 0);
  TallyLetters(text, forms.data(), forms.size(), counts.data());
  return counts;
}

}  // namespace

// From one letter to more than one pass holds, forms of one byte and of two, the zero byte
// among them, on every length from 0 to 100 and a few longer, at odd offsets, on every target.
TEST(TallyLetters, CountsLikeThePlainLoop) {
  ForEachSimdTarget([](const char* target) {
    std::mt19937 random(3);
    for (std::size_t letters : {1, 2, 3, 4, 5, 7, 8, 9, 17}) {
      std::vector<LetterForms> forms;
      for (std::size_t k = 0; k < letters; ++k) {
        const auto one = static_cast<std::uint8_t>(random() % 6 == 0 ? 0 : random());
        forms.push_back({one, random() % 2 ? one : static_cast<std::uint8_t>(random())});
      }
      std::vector<std::size_t> lengths;
      for (std::size_t n = 0; n <= 100; ++n) lengths.push_back(n);
      for (std::size_t n : {255, 256, 1000, 4097}) lengths.push_back(n);
      for (std::size_t n : lengths) {
        for (std::size_t offset : {0, 1, 5}) {
          std::string bytes(n + offset, '\0');
          for (char& c : bytes) {
            const LetterForms& f = forms[random() % letters];
            c = static_cast<char>(random() % 3 ? (random() % 2 ? f.one : f.other) : random());
          }
          const std::string_view text = std::string_view(bytes).substr(offset);
          ASSERT_EQ(Tally(text, forms), PlainTally(text, forms))
              << target << ", " << letters << " letters, length " << n << ", offset " << offset;
        }
      }
    }
  });
}

// Every lane matching at every step, far beyond what an eight-bit count holds, so that the
// counts must be widened in time.
TEST(TallyLetters, LongRunsOfOneLetter) {
  ForEachSimdTarget([](const char* target) {
    for (std::size_t n :
         {255 * 16 - 1, 255 * 16, 255 * 16 + 1, 255 * 64 - 1, 255 * 64, 255 * 64 + 1, 100000}) {
      const std::string text(n, 'a');
      const std::vector<LetterForms> forms = {{'a', 'A'}, {'b', 'b'}, {'A', 'a'}};
      const std::vector<std::uint64_t> expected = {n, 0, n};
      EXPECT_EQ(Tally(text, forms), expected) << target << ", length " << n;
    }
  });
}
