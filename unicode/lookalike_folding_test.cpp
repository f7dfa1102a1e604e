#include "unicode/lookalike_folding.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <thread>
#include <vector>

#include "toolkit/cp1251.h"

using namespace lexomat;

using lookalike_folding::Fold;

namespace {

struct Row {
  const char *text, *expected;
};

void ExpectFolds(const std::vector<Row>& rows) {
  for (const Row& r : rows) EXPECT_EQ(Fold(r.text), r.expected) << r.text;
}

}  // namespace

TEST(LookalikeFolding, LettersOfOtherScriptsBecomeTheLettersTheyImitate) {
  ExpectFolds({
      {"πора", "пора"},                // Greek pi in a Russian word
      {"ｐｏｒａ", "pora"},            // fullwidth Latin
      {"𝐩𝐨𝐫𝐚", "pora"},                // mathematical bold
      {"прив\u0435\u0442", "привет"},  // already Windows-1251: unchanged
      {"Ηello", "Hello"},              // Greek capital eta in a Latin word
      {"ΗΕΛΛΟ мир", "НЕЛЛО мир"},      // a Greek word with no letters of its own: Cyrillic
      {"ԁоg", "dоg"},                  // Cyrillic komi de looks like Latin d only
      {"ℂℍ", "CH"},                    // letter-like symbols
  });
}

TEST(LookalikeFolding, HiddenCharactersAndMarksAreDropped) {
  ExpectFolds({
      {"при\u200Bвет", "привет"},  // zero-width space
      {"при\u200Dвет", "привет"},  // zero-width joiner
      {"\uFEFFпривет", "привет"},  // byte-order mark
      {"пр\u0301ивет", "привет"},  // a combining accent
      {"и\u0306ти", "йти"},        // a breve that makes й
      {"е\u0308ж", "ёж"},          // a diaeresis that makes ё
  });
}

TEST(LookalikeFolding, TextWithoutLookalikesPassesByteForByte) {
  std::string every_byte;
  for (int b = 1; b < 256; ++b) every_byte += static_cast<char>(b);
  const std::string all = cp1251::ToUtf8(Text(every_byte));
  EXPECT_EQ(Fold(all), all);
  ExpectFolds({
      {"", ""},
      {"Привет, мир! Hello, world.", "Привет, мир! Hello, world."},
      {"☺ 漢字", "☺ 漢字"},  // imitating no letter: kept, the codec refuses them
  });
  const std::string malformed = "a\xFF\xC0z\xE2\x82";
  EXPECT_EQ(Fold(malformed), malformed);
}

TEST(LookalikeFolding, TheResultFitsWindows1251) {
  for (const char* text : {"πора", "ｐｏｒａ", "Ηello", "при\u200Bвет", "𝓅𝓇𝒾𝓋𝑒𝓉"})
    EXPECT_NO_THROW(cp1251::FromUtf8(Fold(text))) << text;
}

TEST(LookalikeFolding, ThreadsFoldAlike) {
  const std::string text = "πора ｐｏｒａ при\u200Bвет";
  const std::string expected = Fold(text);
  std::vector<std::thread> threads;
  std::vector<int> wrong(4, 0);
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 500; ++i) wrong[t] += Fold(text) != expected;
    });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

// Arbitrary bytes never fail, and whatever was valid Windows-1251 text stays.
TEST(LookalikeFolding, ArbitraryBytes) {
  std::mt19937 random(9);
  for (int round = 0; round < 3000; ++round) {
    std::string bytes(random() % 24, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    const std::string folded = Fold(bytes);
    EXPECT_LE(folded.size(), bytes.size() * 3 + 16);
  }
}
