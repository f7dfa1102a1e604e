#include <gtest/gtest.h>

#include "toolkit/errors.h"
#include "toolkit/testing/generated_inputs.h"
#include "toolkit/testing/reference_steps.h"
#include "toolkit/testing/test_text.h"
#include "toolkit/vtext.h"

using namespace lexomat;

namespace {

constexpr int kGeneratedCases = 50000;
constexpr std::uint32_t kMinusOne = 0xFFFFFFFF;

}  // namespace

TEST(PosOtDo, FirstStartInTheRange) {
  struct Row {
    const char *text, *fraza;
    std::uint32_t from, to;
    Truth caseSensitive;
    std::int32_t expected;
  };
  const Row rows[] = {
      {"космонавт", "мон", 2, 6, 0, 4},
      {"КОСМОНАВТ", "мон", 2, 6, 0, 4},
      {"КОСМОНАВТ", "мон", 2, 6, 1, 0},
      {"abc", "c", 1, 3, 1, 3},          // to equal to the length stays
      {"abc", "c", 1, 5, 1, 0},          // to beyond the length becomes 2
      {"abc", "c", 1, kMinusOne, 1, 0},  //
      {"abcd", "cd", 1, 4, 1, 3},
      {"abcd", "cd", 2, 4, 1, 0},  // L - F = 2 is not greater than from
      {"abc", "abc", 1, 3, 1, 0},  // a phrase as long as the text is never found
      {"космонавт", "то", 1, 9, 1, 0},
      {"ab", "abc", 1, 2, 1, 0},     // a longer phrase passes the bound test and finds nothing
      {"abcabc", "bc", 5, 3, 1, 0},  // from beyond to
      {"abcabc", "bc", kMinusOne, 6, 1, 0},  // negative from
      {"abcabc", "bc", 0x80000000, 6, 1, 0},
      {"abcabc", "bc", 3, 5, 1, 5},
      {"abcabc", "bc", 2, 2, 1, 2},  // the range limits the start only
      {"abcabc", "bca", 2, 2, 1, 2},
      {"", "", 5, 5, 1, 0},
      {"", "ab", 0, 0, 1, 0},  // candidate 0 is given up before it is compared
      {"a", "a", 0, 1, 1, 0},
  };
  for (const Row& r : rows) {
    vText v;
    EXPECT_EQ(v.PosOtDo(T(r.text), T(r.fraza), r.from, r.to, r.caseSensitive), r.expected)
        << r.text << " / " << r.fraza << " " << r.from << ".." << r.to;
  }
}

TEST(PosOtDo, RaisesWhereACandidateIsReadOutsideTheTexts) {
  struct Row {
    const char *text, *fraza;
    std::uint32_t from, to;
  };
  const Row rows[] = {
      {"abc", "b", 0, 3},         // candidate 0
      {"", "a", 0, 0},            // candidate 0 of the empty text
      {"", "a", 0, 7},            // to of the empty text becomes 2^32 - 1
      {"abc", "", 1, 3},          // the empty phrase once a candidate is compared
      {"abc", "", 2, kMinusOne},  //
  };
  for (const Row& r : rows) {
    vText v;
    EXPECT_THROW(v.PosOtDo(T(r.text), T(r.fraza), r.from, r.to, 1), ERangeError)
        << r.text << " / " << r.fraza << " " << r.from << ".." << r.to;
  }
  vText v;
  EXPECT_EQ(v.PosOtDo(Text("abc"), Text(""), 3, 3, 1), 0);  // from at the length: no candidate
  EXPECT_EQ(v.PosOtDo(Text("abc"), Text(""), 2, 1, 1), 0);  // from beyond to: no candidate
}

TEST(CountOtDo, CountSignedByTheRange) {
  struct Row {
    const char *text, *fraza;
    std::uint32_t min, max;
    Truth caseSensitive;
    std::int32_t expected;
  };
  const Row rows[] = {
      {"гигиена гиены", "ги", 1, 4, 0, 3},
      {"аааа", "аа", 0, 10, 1, 3},  // overlapping occurrences
      {"abab", "ab", 3, 5, 1, -2},
      {"abc", "x", 1, 4, 1, 0},
      {"abab", "ab", kMinusOne, kMinusOne, 1, -2},  // min -1: every count is too small
      {"abab", "ab", 0, kMinusOne, 1, 2},           // max -1: no count is too large
      {"ABab", "ab", 0, 1, 0, -2},
      {"ABab", "ab", 0, 1, 1, 1},
      {"ab", "abc", 0, 0, 1, 0},
      {"", "a", 1, 1, 1, 0},
  };
  for (const Row& r : rows) {
    vText v;
    EXPECT_EQ(v.CountOtDo(T(r.text), T(r.fraza), r.min, r.max, r.caseSensitive), r.expected)
        << r.text << " / " << r.fraza;
  }
}

TEST(CountOtDo, EmptyPhraseAlwaysRaises) {
  for (const char* text : {"", "a", "abc"}) {
    vText v;
    EXPECT_THROW(v.CountOtDo(Text(text), Text(""), 0, kMinusOne, 1), ERangeError) << text;
  }
}

// PosOtDo and CountOtDo take the same arguments: a text, a phrase, two bounds and the case flag.
using BoundedSearch = std::int32_t (*)(const Text&, const Text&, std::uint32_t, std::uint32_t,
                                       Truth);
struct BoundedSearchRow {
  const char* name;
  BoundedSearch mine, reference;
};
const BoundedSearchRow kBoundedSearches[] = {
    {"PosOtDo",
     [](const Text& t, const Text& f, std::uint32_t a, std::uint32_t b, Truth c) {
       return vText().PosOtDo(t, f, a, b, c);
     },
     [](const Text& t, const Text& f, std::uint32_t a, std::uint32_t b, Truth c) {
       return reference_steps::PosOtDo(t, f, a, b, c);
     }},
    {"CountOtDo",
     [](const Text& t, const Text& f, std::uint32_t a, std::uint32_t b, Truth c) {
       return vText().CountOtDo(t, f, a, b, c);
     },
     [](const Text& t, const Text& f, std::uint32_t a, std::uint32_t b, Truth c) {
       return reference_steps::CountOtDo(t, f, a, b, c);
     }},
};

TEST(PosOtDoAndCountOtDo, MatchTheReferenceStepsOnGeneratedInputs) {
  for (const BoundedSearchRow& row : kBoundedSearches) {
    GeneratedInputs in(11);
    for (int i = 0; i < kGeneratedCases; ++i) {
      const Text text = in.TextOver(NarrowAlphabet(), 16);
      const Text fraza = in.PhraseFor(text, NarrowAlphabet(), 3);
      const std::uint32_t low = in.BoundNear(text.Length());
      const std::uint32_t high = in.BoundNear(text.Length());
      const Truth caseSensitive = in.Flag();
      ASSERT_EQ(RangeErrorOr([&] { return row.mine(text, fraza, low, high, caseSensitive); }),
                RangeErrorOr([&] { return row.reference(text, fraza, low, high, caseSensitive); }))
          << row.name << " " << Show(text) << " " << Show(fraza) << " " << low << ".." << high
          << " " << int(caseSensitive);
    }
  }
}

// Texts of a few search blocks with a phrase, in some case, planted so that it starts just before,
// at or just after a block border, or is longer than a block; the folded search must find and
// count it as the steps do on the whole text.
TEST(PosOtDoAndCountOtDo, MatchTheReferenceStepsAcrossSearchBlockBorders) {
  GeneratedInputs in(13);
  const std::size_t border = kSearchBlock;
  for (int i = 0; i < 2000; ++i) {
    const bool longPhrase = i % 10 == 0;
    const Text fraza = longPhrase ? in.TextOver(NarrowAlphabet(), 3) + LongerThanASearchBlock(in)
                                  : in.TextOver(NarrowAlphabet(), 4);
    std::string text(4 * border + static_cast<std::size_t>(in.Below(9)), 'x');
    const std::size_t at = border * static_cast<std::size_t>(2 + in.Below(2)) -
                           static_cast<std::size_t>(in.Below(fraza.Length() + 2));
    const Text planted = in.Below(2) ? UpperCase(fraza) : fraza;
    text.replace(at, std::min(planted.view().size(), text.size() - at), planted.view());
    if (in.Below(2))
      text.replace(at + 1, std::min(planted.view().size(), text.size() - at - 1), planted.view());
    const Text t(std::move(text));
    const auto from = static_cast<std::uint32_t>(in.Below(static_cast<std::int32_t>(at) + 2) + 1);
    const std::uint32_t to = in.BoundNear(t.Length());
    const Truth caseSensitive = in.Flag();
    vText v;
    ASSERT_EQ(
        RangeErrorOr([&] { return v.PosOtDo(t, fraza, from, to, caseSensitive); }),
        RangeErrorOr([&] { return reference_steps::PosOtDo(t, fraza, from, to, caseSensitive); }))
        << Show(fraza) << " at " << at << " " << from << ".." << to << " " << int(caseSensitive);
    ASSERT_EQ(RangeErrorOr([&] { return v.CountOtDo(t, fraza, 0, kMinusOne, caseSensitive); }),
              RangeErrorOr([&] {
                return reference_steps::CountOtDo(t, fraza, 0, kMinusOne, caseSensitive);
              }))
        << Show(fraza) << " at " << at << " " << int(caseSensitive);
  }
}
