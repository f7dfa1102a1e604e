/*
 * Checks case inversion on chosen words, then on all 256 single-byte texts against the reference
 * steps.
 */
#include <gtest/gtest.h>

#include "toolkit/testing/reference_steps.h"
#include "toolkit/testing/test_text.h"
#include "toolkit/vtext.h"

using namespace lexomat;

TEST(Caps, InvertsTheCaseOfEveryLetter) {
  struct Row {
    const char *text, *expected;
  };
  // Pairs such as Ўў (0xA1, 0xA2) do not differ by 0x20, unlike the main alphabets.
  const Row rows[] = {
      {"КаПсЛуК", "кАпСлУк"}, {"Hello, Мир!", "hELLO, мИР!"},
      {"ёЁ", "Ёё"},           {"123", "123"},
      {"ЇїЎў", "їЇўЎ"},       {"", ""},
  };
  for (const Row& r : rows) {
    vText v;
    EXPECT_EQ(v.Caps(T(r.text)), T(r.expected)) << r.text;
  }
}

TEST(Caps, EveryByteValueFollowsTheCaseSteps) {
  for (int b = 0; b < 256; ++b) {
    // The count constructor keeps byte 0 as a one-byte text.
    const Text c(std::string(1, static_cast<char>(b)));
    vText v;
    EXPECT_EQ(v.Caps(c), reference_steps::Caps(c)) << "byte " << b;
  }
}
