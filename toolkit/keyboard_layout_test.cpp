/*
 * Checks the layout swap on whole words, on single characters, on each byte value and on generated
 * texts. The last two compare with reference_steps::NotLang instead of literals, so a change of
 * behaviour has to be made on both sides.
 */
#include <gtest/gtest.h>

#include "toolkit/testing/generated_inputs.h"
#include "toolkit/testing/reference_steps.h"
#include "toolkit/testing/test_text.h"
#include "toolkit/vtext.h"

using namespace lexomat;

TEST(NotLang, SwapsTheLayoutBothWays) {
  struct Row {
    const char *text, *expected;
  };
  const Row rows[] = {
      {"ghbdtn", "привет"},           {"привет", "ghbdtn"},
      {"Ghbdtn", "Привет"},           {"Привет", "Ghbdtn"},
      {"QWERTY", "ЙЦУКЕН"},           {"ЙЦУКЕН", "QWERTY"},
      {"ghbdtn? vbh", "привет? мир"}, {"", ""},
  };
  for (const Row& r : rows) {
    vText v;
    EXPECT_EQ(v.NotLang(T(r.text)), T(r.expected)) << r.text;
  }
}

// Punctuation keys count as capitals, since upper-casing leaves them alone.
TEST(NotLang, SingleCharacters) {
  struct Row {
    const char *text, *expected;
  };
  // The swap is not its own inverse: "б" gives ",", but "," counts as a capital and gives "Б". "Ї"
  // comes back as "ї" because a capital is lower-cased for the lookup and stays so when no key
  // holds it.
  const Row rows[] = {
      {",", "Б"}, {"б", ","}, {"Б", ","}, {"[", "Х"}, {"Х", "["}, {"х", "["}, {"`", "Ё"},
      {"ё", "`"}, {"Ё", "`"}, {"1", "1"}, {"{", "{"}, {"Ї", "ї"},  // a capital off the keys
      {"ї", "ї"}, {"?", "?"},
  };
  for (const Row& r : rows) {
    vText v;
    EXPECT_EQ(v.NotLang(T(r.text)), T(r.expected)) << r.text;
  }
}

TEST(NotLang, EveryByteValueFollowsTheLayoutSteps) {
  for (int b = 0; b < 256; ++b) {
    const Text c(std::string(1, static_cast<char>(b)));
    vText v;
    EXPECT_EQ(v.NotLang(c), reference_steps::NotLang(c)) << "byte " << b;
  }
}

TEST(NotLang, MatchesTheReferenceStepsOnGeneratedInputs) {
  GeneratedInputs in(51);
  // Mixes letters in both cases, punctuation keys that have a Russian partner, and characters off
  // the table such as "1", the space and "?".
  const Text alphabet = T("qQ,.`[бБхХёЁъЪ1 ?йЙ");
  for (int i = 0; i < 5000; ++i) {
    const Text text = in.TextOver(alphabet, 20);
    vText v;
    ASSERT_EQ(v.NotLang(text), reference_steps::NotLang(text)) << Show(text);
  }
}
