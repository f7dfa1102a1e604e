#include <gtest/gtest.h>

#include "toolkit/testing/generated_inputs.h"
#include "toolkit/testing/reference_steps.h"
#include "toolkit/testing/test_text.h"
#include "toolkit/vtext.h"

using namespace lexomat;

namespace {

constexpr int kGeneratedCases = 20000;

}  // namespace

TEST(Sravnit, ComparesBytesWithOptionalFolding) {
  struct Row {
    const char *a, *b;
    Truth ignoreCase;
    Truth expected;
  };
  const Row rows[] = {
      {"Кот", "кот", 1, 1},  {"Кот", "кот", 0, 0}, {"", "", 0, 1},
      {"кот", "кот ", 1, 0}, {"ЁЖ", "ёж", 255, 1}, {"Abc", "abc", 0, 0},
  };
  for (const Row& r : rows) {
    vText v;
    EXPECT_EQ(v.Sravnit(T(r.a), T(r.b), r.ignoreCase), r.expected) << r.a << " / " << r.b;
  }
}

TEST(Sravnit, MatchesTheReferenceStepsOnGeneratedInputs) {
  GeneratedInputs in(5);
  for (int i = 0; i < kGeneratedCases; ++i) {
    const Text a = in.TextOver(NarrowAlphabet(), 3);
    const Text b = in.TextOver(NarrowAlphabet(), 3);
    const Truth ignoreCase = in.Flag();
    vText v;
    ASSERT_EQ(v.Sravnit(a, b, ignoreCase), reference_steps::Sravnit(a, b, ignoreCase))
        << Show(a) << " " << Show(b) << " " << int(ignoreCase);
  }
}

// Texts of up to twenty bytes that differ, if at all, at one random position or only in case, so
// that a difference meets every place in the blocks that the comparison tests together.
TEST(Sravnit, MatchesTheReferenceStepsOnLongerNearlyEqualTexts) {
  GeneratedInputs in(6);
  for (int i = 0; i < kGeneratedCases; ++i) {
    const Text a = in.TextOver(MixedAlphabet(), 20);
    Text b = in.Below(2) ? UpperCase(a) : a;
    if (b.Length() > 0 && in.Below(2)) b[in.Below(b.Length()) + 1] = in.ByteOf(MixedAlphabet());
    const Truth ignoreCase = in.Flag();
    vText v;
    ASSERT_EQ(v.Sravnit(a, b, ignoreCase), reference_steps::Sravnit(a, b, ignoreCase))
        << Show(a) << " " << Show(b) << " " << int(ignoreCase);
  }
}
