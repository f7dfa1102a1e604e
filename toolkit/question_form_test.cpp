#include "toolkit/question_form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/cp1251.h"

using namespace lexomat;
using namespace lexomat::question_form;

namespace {

std::string W(const char8_t* utf8) {
  return cp1251::FromUtf8(reinterpret_cast<const char*>(utf8)).str();
}

// The plain form of the distance, every cell of the table, to hold the banded one against.
double PlainDistance(const std::string& a, const std::string& b) {
  const std::size_t n = a.size(), m = b.size();
  std::vector<std::vector<double>> d(n + 1, std::vector<double>(m + 1));
  for (std::size_t i = 0; i <= n; ++i) d[i][0] = static_cast<double>(i);
  for (std::size_t j = 0; j <= m; ++j) d[0][j] = static_cast<double>(j);
  for (std::size_t i = 1; i <= n; ++i) {
    for (std::size_t j = 1; j <= m; ++j) {
      const double replace = a[i - 1] == b[j - 1]                   ? 0
                             : NeighbouringKeys(a[i - 1], b[j - 1]) ? 0.5
                                                                    : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + replace});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[n][m];
}

TEST(QuestionForm, FoldsCaseYoPunctuationBlanksAndLookalikes) {
  struct Case {
    const char8_t* text;
    const char8_t* form;
  };
  const std::vector<Case> cases = {
      {u8"Как  дела?!", u8"как дела"},
      {u8"  как,дела...  ", u8"как дела"},
      {u8"Ёлка", u8"елка"},
      {u8"пpивeт", u8"привет"},            // Latin p and e inside
      {u8"HELLO world", u8"неllо wоrlд"},  // look-alikes fold in both cases alike
      {u8"hello WORLD", u8"неllо wоrlд"},
      {u8"R2-D2", u8"r2 д2"},
      {u8"?!.,", u8""},
      {u8"", u8""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Folded(W(c.text)), W(c.form)) << reinterpret_cast<const char*>(c.text);
  }
}

TEST(QuestionForm, RepairsEachWordsLayout) {
  EXPECT_EQ(Repaired("rfr ltkf&"), W(u8"как дела"));
  EXPECT_EQ(Repaired(W(u8"Как дела?")), W(u8"как дела"));
}

TEST(QuestionForm, SwapsTheWholeMessagesLayout) {
  EXPECT_EQ(Swapped("Rfr ltkf?"), W(u8"как дела"));
  EXPECT_EQ(Swapped(W(u8"ghbdtnЖ rfr")), W(u8"приветж как"));  // a word of mostly Latin letters
  EXPECT_EQ(Swapped(W(u8"Руддщ цщкдв")), W(u8"неllо wоrlд"));
}

TEST(QuestionForm, SwapsTheWordsOfTheMinorityScript) {
  EXPECT_EQ(MinoritySwapped(W(u8"Другие не хуже, да и vs yt [e;t")),
            W(u8"другие не хуже да и мы не хуже"));
  EXPECT_EQ(MinoritySwapped(W(u8"Is this ыуфе ефлут")), W(u8"is тнis sеат такеп"));  // a tie
  EXPECT_EQ(MinoritySwapped("abc"), Folded("abc"));  // one script only: nothing to swap
}

TEST(QuestionForm, EveryByteFoldsToALetterDigitOrBlank) {
  for (int b = 0; b < 256; ++b) {
    const std::string form = Folded(std::string(1, static_cast<char>(b)));
    ASSERT_LE(form.size(), 1u) << b;
    if (!form.empty()) {
      EXPECT_NE(form[0], ' ') << b;
    }
  }
}

TEST(QuestionForm, AllowanceIsAQuarterOfTheLettersAndNoneForShortQuestions) {
  struct Case {
    const char8_t* form;
    double allowance;
  };
  const std::vector<Case> cases = {
      {u8"кот", 0},         {u8"ну и", 0},  // one or two words of at most three letters
      {u8"как дела", 1.75}, {u8"привет", 1.5}, {u8"кот и пес", 1.75},  // three words
      {u8"ab cd ef", 1.5},                                             // three short words
      {u8"abc def", 0},  // six letters, in two short words
      {u8"abcd", 1},     // a word longer than three letters
      {u8"abc defg", 1.75}, {u8"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Allowance(W(c.form)), c.allowance);
  EXPECT_EQ(Allowance(std::string(1000, 'a')), 16);  // at most 16 however long
}

// Two forms and what is measured between them.
struct FormPair {
  const char8_t* a;
  const char8_t* b;
  double value;
};

TEST(TypoDistance, CountsEachKindOfTypo) {
  const std::vector<FormPair> cases = {
      {u8"как дела", u8"как дела", 0},
      {u8"как дела", u8"как дила", 1},    // е and и lie apart
      {u8"как дела", u8"как дкла", 0.5},  // к is beside е
      {u8"как дела", u8"как дел", 1},     // deleted
      {u8"как дела", u8"как делла", 1},   // inserted
      {u8"как дела", u8"как дедла", 1},
      {u8"как дела", u8"как длеа", 1},  // neighbours swapped
      {u8"как дела", u8"какдела", 1},   // a blank left out
      {u8"hello", u8"hwllo", 0.5},      // w is beside e on QWERTY
      {u8"", u8"abc", 3},
  };
  for (const FormPair& c : cases) {
    const std::string a = W(c.a), b = W(c.b);
    EXPECT_EQ(PlainDistance(a, b), c.value) << reinterpret_cast<const char*>(c.b);
    EXPECT_EQ(TypoDistance(a, b, 5), c.value) << reinterpret_cast<const char*>(c.b);
    EXPECT_EQ(TypoDistance(b, a, 5), c.value) << reinterpret_cast<const char*>(c.b);
  }
}

// The distance with a limit against the whole table, on generated pairs: short ones with few
// changes, and longer ones with many, where the cells within the limit wander from the diagonal.
TEST(TypoDistance, AgreesWithThePlainTableWithinTheLimit) {
  struct Shape {
    int longest, changes;
    std::vector<double> limits;
  };
  const std::vector<Shape> shapes = {
      {12, 4, {0.0, 0.5, 1.0, 2.0, 3.5}},
      {40, 12, {1.0, 2.5, 4.0, 6.0, 9.5}},
  };
  std::uint32_t seed = 7;
  const auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  const std::string letters = "abcdeqwsz ";
  for (const Shape& shape : shapes) {
    for (int k = 0; k < 3000; ++k) {
      std::string a, b;
      for (int i = next() % shape.longest; i > 0; --i) a += letters[next() % letters.size()];
      b = a;
      for (int i = next() % shape.changes; i > 0; --i) {
        const std::size_t at = b.empty() ? 0 : next() % b.size();
        switch (next() % 4) {
          case 0:
            b.insert(at, 1, letters[next() % letters.size()]);
            break;
          case 1:
            if (!b.empty()) b.erase(at, 1);
            break;
          case 2:
            if (at + 1 < b.size()) std::swap(b[at], b[at + 1]);
            break;
          default:
            if (!b.empty()) b[at] = letters[next() % letters.size()];
        }
      }
      const double plain = PlainDistance(a, b);
      for (double limit : shape.limits) {
        const double found = TypoDistance(a, b, limit);
        if (plain <= limit) {
          ASSERT_EQ(found, plain) << a << " / " << b << " limit " << limit;
        } else {
          ASSERT_GT(found, limit) << a << " / " << b << " limit " << limit;
        }
      }
    }
  }
}

TEST(DistanceBound, WeighsWhatTheFormsHoldRegardlessOfOrder) {
  const std::vector<FormPair> cases = {
      {u8"abc", u8"cab", 0},    // the same characters
      {u8"abc", u8"xyz", 1.5},  // nothing in common
      {u8"как дела", u8"как дкла", 0.5},
      {u8"abcd", u8"ab", 1},  // two left out, at least ½ each
      {u8"", u8"abc", 1.5},
      {u8"12", u8"34", 0},  // digits count as one
      {u8"ab cd", u8"abcd", 0.5},
  };
  for (const FormPair& c : cases) {
    EXPECT_EQ(DistanceBound(CountCharacters(W(c.a)), W(c.b)), c.value)
        << reinterpret_cast<const char*>(c.b);
  }
}

// On generated pairs of both alphabets, digits and blanks, the bound stays at or below the
// distance, either way round.
TEST(DistanceBound, NeverExceedsTheDistance) {
  std::uint32_t seed = 11;
  const auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  const std::string letters = W(u8"abqwкаедл19 ");
  for (int k = 0; k < 3000; ++k) {
    std::string a, b;
    for (int i = next() % 12; i > 0; --i) a += letters[next() % letters.size()];
    b = a;
    for (int i = next() % 5; i > 0; --i) {
      const std::size_t at = b.empty() ? 0 : next() % b.size();
      if (next() % 2 == 0 || b.empty()) {
        b.insert(at, 1, letters[next() % letters.size()]);
      } else {
        b[at] = letters[next() % letters.size()];
      }
    }
    const double plain = PlainDistance(a, b);
    ASSERT_LE(DistanceBound(CountCharacters(a), b), plain) << a << " / " << b;
    ASSERT_LE(DistanceBound(CountCharacters(b), a), plain) << a << " / " << b;
  }
}

}  // namespace
