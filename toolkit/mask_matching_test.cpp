#include <gtest/gtest.h>

#include "toolkit/testing/generated_inputs.h"
#include "toolkit/testing/reference_steps.h"
#include "toolkit/testing/test_text.h"
#include "toolkit/vtext.h"

using namespace lexomat;

TEST(PoleChudes, WordFitsTheMask) {
  struct Row {
    const char *mask, *word;
    char wildcard;
    Truth caseSensitive;
    Truth expected;
  };
  const Row rows[] = {
      {"к.т", "кот", '.', 0, 1},
      {"к.т", "КОТ", '.', 0, 1},
      {"к.т", "коты", '.', 0, 0},  // lengths differ
      {"к.т", "к.т", '.', 0, 1},
      {"...", "abc", '.', 0, 1},
      {"", "", '.', 0, 1},
      {"к.т", "КОТ", '.', 1, 0},
      {"Кот", "кот", '.', 1, 0},
      {"xот", "кот", 'x', 0, 0},  // the folded mask holds X, not the wildcard x
      {"xот", "кот", 'x', 1, 1},
      {"Xот", "кот", 'X', 0, 1},
      {"кот", "к.т", '.', 0, 0},  // the wildcard means nothing in the word
  };
  for (const Row& r : rows) {
    vText v;
    EXPECT_EQ(v.PoleChudes(T(r.mask), T(r.word), r.wildcard, r.caseSensitive), r.expected)
        << r.mask << " / " << r.word << " " << r.wildcard << " " << int(r.caseSensitive);
  }
}

TEST(PoleChudes, MatchesTheReferenceStepsOnGeneratedInputs) {
  GeneratedInputs in(61);
  const Text alphabet = T("аА.xX");
  for (int i = 0; i < 20000; ++i) {
    const Text mask = in.TextOver(alphabet, 4);
    const Text word = in.TextOver(alphabet, 4);
    const char wildcard = in.ByteOf(alphabet);
    const Truth caseSensitive = in.Flag();
    vText v;
    ASSERT_EQ(v.PoleChudes(mask, word, wildcard, caseSensitive),
              reference_steps::PoleChudes(mask, word, wildcard, caseSensitive))
        << Show(mask) << " " << Show(word) << " " << wildcard << " " << int(caseSensitive);
  }
}

// Masks of up to twenty bytes made from the word, with some bytes turned into the wildcard, the
// case changed or one byte replaced, so that a misfit meets every place in the blocks that the
// match tests together.
TEST(PoleChudes, MatchesTheReferenceStepsOnLongerMasksMadeFromTheWord) {
  GeneratedInputs in(62);
  const Text alphabet = T("аАбБxX.");
  for (int i = 0; i < 20000; ++i) {
    const Text word = in.TextOver(alphabet, 20);
    const char wildcard = in.ByteOf(alphabet);
    Text mask = in.Below(2) ? UpperCase(word) : word;
    for (std::int32_t p = 1; p <= mask.Length(); ++p) {
      if (in.Below(5) == 0) mask[p] = wildcard;
    }
    if (mask.Length() > 0 && in.Below(2)) mask[in.Below(mask.Length()) + 1] = in.ByteOf(alphabet);
    const Truth caseSensitive = in.Flag();
    vText v;
    ASSERT_EQ(v.PoleChudes(mask, word, wildcard, caseSensitive),
              reference_steps::PoleChudes(mask, word, wildcard, caseSensitive))
        << Show(mask) << " " << Show(word) << " " << wildcard << " " << int(caseSensitive);
  }
}
