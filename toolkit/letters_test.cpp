#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "toolkit/case_table.h"
#include "toolkit/testing/generated_inputs.h"
#include "toolkit/testing/reference_steps.h"
#include "toolkit/testing/simd_targets.h"
#include "toolkit/testing/test_text.h"
#include "toolkit/vtext.h"

using namespace lexomat;

namespace {

constexpr int kGeneratedCases = 20000;

// Every byte value once, in unsigned order.
Text AllBytes() {
  std::string bytes(256, '\0');
  for (int b = 0; b < 256; ++b) bytes[b] = static_cast<char>(b);
  return Text(std::move(bytes));
}

}  // namespace

TEST(NaEnglishe, SevenBitBytesOnly) {
  struct Row {
    const char* text;
    Truth expected;
  };
  const Row rows[] = {
      {"Englishe???", 1}, {"Eнглиш", 0},  // a Latin capital, then Cyrillic
      {"№", 0},           {"\t", 1},     {"", 1},
  };
  for (const Row& r : rows) {
    vText v;
    EXPECT_EQ(v.NaEnglishe(T(r.text)), r.expected) << r.text;
  }
}

TEST(NaEnglishe, EveryByteValue) {
  for (int b = 0; b < 256; ++b) {
    vText v;
    EXPECT_EQ(v.NaEnglishe(Text(std::string(1, static_cast<char>(b)))), b < 0x80 ? 1 : 0)
        << "byte " << b;
  }
}

TEST(NaRuss, NoLatinLetter) {
  struct Row {
    const char* text;
    Truth expected;
  };
  const Row rows[] = {
      {"русские?", 1}, {"pусские", 0},  // the first letter is a Latin p
      {"Q", 0},        {"123", 1},     {"ёЁ", 1}, {"", 1},
  };
  for (const Row& r : rows) {
    vText v;
    EXPECT_EQ(v.NaRuss(T(r.text)), r.expected) << r.text;
  }
}

TEST(NaRuss, EveryByteValue) {
  for (int b = 0; b < 256; ++b) {
    const bool latin = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z');
    vText v;
    EXPECT_EQ(v.NaRuss(Text(std::string(1, static_cast<char>(b)))), latin ? 0 : 1) << "byte " << b;
  }
}

TEST(Anagramma, LowerCasedInSignedOrder) {
  struct Row {
    const char *text, *expected;
  };
  const Row rows[] = {
      {"мировой", "виймоор"},
      {"Ab я 1", "я  1ab"},  // Cyrillic, then the blanks, the digit, the Latin letters
      {"я a", "я a"},
      {"Ёлка", "ёакл"},  // ё (0xB8) before а (0xE0)
      {"ba", "ab"},
      {"", ""},
  };
  for (const Row& r : rows) {
    vText v;
    EXPECT_EQ(v.Anagramma(T(r.text)), T(r.expected)) << r.text;
  }
}

// All 256 bytes at once: the result must run 0x80 … 0xFF, 0x00 … 0x7F, capitals folded into
// their small partners.
TEST(Anagramma, EveryByteValueInSignedOrder) {
  vText v;
  const Text sorted = v.Anagramma(AllBytes());
  ASSERT_EQ(sorted.Length(), 256);
  for (int i = 1; i < 256; ++i) {
    EXPECT_LE(static_cast<signed char>(sorted[i]), static_cast<signed char>(sorted[i + 1]))
        << "bytes " << int(static_cast<unsigned char>(sorted[i])) << " and "
        << int(static_cast<unsigned char>(sorted[i + 1]));
  }
  EXPECT_EQ(sorted, reference_steps::Anagramma(AllBytes()));
}

TEST(Anagramma, MatchesTheReferenceStepsOnGeneratedInputs) {
  GeneratedInputs in(21);
  for (int i = 0; i < kGeneratedCases; ++i) {
    const Text text = in.TextOver(MixedAlphabet(), 20);
    vText v;
    ASSERT_EQ(v.Anagramma(text), reference_steps::Anagramma(text)) << Show(text);
  }
}

// Texts of odd and even lengths, short and long, against a plain sort.
TEST(Anagramma, LongTextsLikeAPlainSort) {
  std::mt19937 random(24);
  for (std::size_t n : {2047, 2048, 2049, 2055, 300000}) {
    std::string bytes(n, '\0');
    for (char& c : bytes)
      c = static_cast<char>(random() % 4 ? "aAzZ \xC0\xE0\xA8\xB8"[random() % 9] : random());
    std::string expected = bytes;
    for (char& c : expected) c = case_table::ToLower(c);
    std::sort(expected.begin(), expected.end(), [](char a, char b) {
      return static_cast<signed char>(a) < static_cast<signed char>(b);
    });
    vText v;
    ASSERT_EQ(v.Anagramma(Text(bytes)).str(), expected) << "length " << n;
    // One more of any byte than the text holds is wanted in vain.
    std::string more = bytes + bytes[random() % n];
    EXPECT_EQ(v.EstLiBukvy(Text(bytes), Text(bytes)), 1) << "length " << n;
    EXPECT_EQ(v.EstLiBukvy(Text(bytes), Text(more)), 0) << "length " << n;
  }
}

TEST(BezPovtorov, FirstOccurrenceOfEveryByte) {
  struct Row {
    const char* text;
    Truth ignoreCase;
    const char* expected;
  };
  const Row rows[] = {
      {"мой личный состав", 1, "мой личныстав"},
      {"ААаа", 0, "Аа"},
      {"ААаа", 1, "а"},
      {"Мама", 0, "Мам"},
      {"Мама", 1, "ма"},
      {"aaaa", 0, "a"},
      {"", 1, ""},
  };
  for (const Row& r : rows) {
    vText v;
    EXPECT_EQ(v.BezPovtorov(T(r.text), r.ignoreCase), T(r.expected))
        << r.text << " " << int(r.ignoreCase);
  }
}

// Once every byte value has been kept the rest of the text adds nothing.
TEST(BezPovtorov, EveryByteValueTwice) {
  const Text twice = AllBytes() + AllBytes();
  for (Truth ignoreCase : {0, 1}) {
    vText v;
    EXPECT_EQ(v.BezPovtorov(twice, ignoreCase), reference_steps::BezPovtorov(twice, ignoreCase))
        << int(ignoreCase);
  }
  vText v;
  EXPECT_EQ(v.BezPovtorov(twice, 0), AllBytes());
}

TEST(BezPovtorov, MatchesTheReferenceStepsOnGeneratedInputs) {
  GeneratedInputs in(22);
  for (int i = 0; i < kGeneratedCases; ++i) {
    const Text text = in.TextOver(MixedAlphabet(), 24);
    const Truth ignoreCase = in.Flag();
    vText v;
    ASSERT_EQ(v.BezPovtorov(text, ignoreCase), reference_steps::BezPovtorov(text, ignoreCase))
        << Show(text) << " " << int(ignoreCase);
  }
}

TEST(EstLiBukvy, LettersWithTheirCounts) {
  struct Row {
    const char *text, *bukvy;
    Truth expected;
  };
  const Row rows[] = {
      {"верь мне врун", "вв", 1},
      {"верь мне врун", "ВВ", 1},
      {"верь мне врун", "ввв", 0},
      {"верь мне врун", "", 1},
      {"кот", "ток", 1},
      {"кот", "тот", 0},
      {"", "", 1},
      {"", "а", 0},
      {"а б в", "  ", 1},   // blanks count as letters
      {"а б в", "   ", 0},  //
      {"abc", "cab ", 0},
      {"Ёж", "ЖЁ", 1},
  };
  for (const Row& r : rows) {
    vText v;
    EXPECT_EQ(v.EstLiBukvy(T(r.text), T(r.bukvy)), r.expected) << r.text << " / " << r.bukvy;
  }
}

TEST(EstLiBukvy, MatchesTheReferenceStepsOnGeneratedInputs) {
  GeneratedInputs in(23);
  for (int i = 0; i < kGeneratedCases; ++i) {
    const Text text = in.TextOver(NarrowAlphabet(), 10);
    const Text bukvy = in.TextOver(NarrowAlphabet(), 5);
    vText v;
    ASSERT_EQ(v.EstLiBukvy(text, bukvy), reference_steps::EstLiBukvy(text, bukvy))
        << Show(text) << " " << Show(bukvy);
  }
}

// Texts long enough for the vector counts and their tails, letters named by bukvy from one to
// more than are counted on vectors, each wanted as often as the text holds it, once less or now
// and then once more, so that the answer is found at any point of the text, or only at its end.
TEST(EstLiBukvy, FewAndManyLettersOnLongerGeneratedInputs) {
  ForEachSimdTarget([](const char* target) {
    GeneratedInputs in(24);
    const Text alphabet = T("аАбБвВгГдДеЕёЁжЖaAbBcCdDeE ,|\x01") + Text(std::string(1, '\0'));
    int held = 0;
    constexpr int kCases = 1500;
    for (int i = 0; i < kCases; ++i) {
      const Text text = in.TextOver(alphabet, 300);
      // Counted by the case table itself, so that a fault of the vector case maps shows as one
      // wrong answer, not as inputs built wrong.
      std::string lower = text.str();
      std::transform(lower.begin(), lower.end(), lower.begin(), case_table::ToLower);
      const Text letters = in.TextOver(alphabet, 1 + in.Below(12));
      Text bukvy;
      for (std::int32_t k = 1; k <= letters.Length(); ++k) {
        const char letter = letters[k];
        const auto have = std::count(lower.begin(), lower.end(), case_table::ToLower(letter));
        const auto copies = std::max<std::ptrdiff_t>(0, have - in.Below(2) + (in.Below(8) == 0));
        bukvy += Text(std::string(static_cast<std::size_t>(copies), letter));
      }
      vText v;
      const Truth expected = reference_steps::EstLiBukvy(text, bukvy);
      held += expected;
      ASSERT_EQ(v.EstLiBukvy(text, bukvy), expected)
          << target << " " << Show(text) << " " << Show(bukvy);
    }
    // Both answers are common.
    EXPECT_GT(held, kCases / 5);
    EXPECT_LT(held, kCases * 4 / 5);
  });
}

// A letter met only at the end of a long text, after the first stretches and the longest, and a
// letter wanted once more than the text holds.
TEST(EstLiBukvy, LetterAtTheEndOfALongText) {
  for (std::size_t n : {300, 70000, 300000}) {
    const Text text = Text(std::string(n, 'a')) + T("Ё");
    vText v;
    EXPECT_EQ(v.EstLiBukvy(text, T("ёa")), 1) << n;
    EXPECT_EQ(v.EstLiBukvy(text, T("Ёё")), 0) << n;
    EXPECT_EQ(v.EstLiBukvy(text, Text(std::string(n, 'A')) + T("ё")), 1) << n;
    EXPECT_EQ(v.EstLiBukvy(text, Text(std::string(n + 1, 'A'))), 0) << n;
  }
}

// More letters than are counted on vectors, in long texts: held in the first stretch, held only
// with the text's last byte, and wanted once more than the text holds.
TEST(EstLiBukvy, ManyLettersInALongText) {
  const Text letters = T("абвгдежзиклм");
  for (std::size_t n : {100, 20000, 300000}) {
    const Text text = letters + Text(std::string(n, 'x')) + T("Ю");
    vText v;
    EXPECT_EQ(v.EstLiBukvy(text, UpperCase(letters)), 1) << n;
    EXPECT_EQ(v.EstLiBukvy(text, letters + T("ю")), 1) << n;
    EXPECT_EQ(v.EstLiBukvy(text, letters + T("юю")), 0) << n;
    EXPECT_EQ(v.EstLiBukvy(text, letters + letters), 0) << n;
    EXPECT_EQ(v.EstLiBukvy(text, letters + Text(std::string(n, 'X'))), 1) << n;
    EXPECT_EQ(v.EstLiBukvy(text, letters + Text(std::string(n + 1, 'X'))), 0) << n;
  }
}
