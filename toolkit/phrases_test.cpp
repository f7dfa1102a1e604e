#include <gtest/gtest.h>

#include "toolkit/testing/generated_inputs.h"
#include "toolkit/testing/reference_steps.h"
#include "toolkit/testing/test_text.h"
#include "toolkit/vtext.h"

using namespace lexomat;

namespace {

constexpr int kGeneratedCases = 20000;

}  // namespace

TEST(ZamenitelFraz, ReplacesLeftToRightWithoutOverlap) {
  struct Row {
    const char *text, *fraza, *zamena;
    Truth caseSensitive;
    const char* expected;
  };
  const Row rows[] = {
      {"ввеликий вввод ввсегда  ввввС", "вв", "В", 1, "Великий Ввод Всегда  ВВС"},
      {"аааа", "аа", "а", 1, "аа"},
      {"ab", "b", "bb", 1, "abb"},  // the replacement is not searched again
      {"abc", "", "x", 1, "abc"},
      {"Кот и КОТ", "кот", "Пёс", 0, "Пёс и Пёс"},
      {"Кот и КОТ", "кот", "Пёс", 1, "Кот и КОТ"},
      {"ABC", "x", "y", 0, "abc"},  // folded even when nothing is replaced
      {"aXa", "x", "Y", 0, "aYa"},  // the replacement keeps its case
      {"", "a", "b", 1, ""},
      {"abab", "ab", "", 1, ""},
  };
  for (const Row& r : rows) {
    vText v;
    EXPECT_EQ(v.ZamenitelFraz(T(r.text), T(r.fraza), T(r.zamena), r.caseSensitive), T(r.expected))
        << r.text << " / " << r.fraza;
  }
}

TEST(ZamenitelFraz, LeavesRazdLenOnlyWhenSomethingWasReplaced) {
  vText v;
  v.razdLen = -7;
  v.ZamenitelFraz(Text("abc"), Text("x"), Text("y"), 1);
  EXPECT_EQ(v.razdLen, -7);
  v.ZamenitelFraz(Text("abc"), Text("bc"), Text("y"), 1);
  EXPECT_EQ(v.razdLen, 2);
}

TEST(ZamenitelFraz, MatchesTheReferenceStepsOnGeneratedInputs) {
  GeneratedInputs in(1);
  for (int i = 0; i < kGeneratedCases; ++i) {
    const Text text = in.TextOver(NarrowAlphabet(), 24);
    const Text fraza = in.PhraseFor(text, NarrowAlphabet(), 3);
    const Text zamena = in.TextOver(MixedAlphabet(), 3);
    const Truth caseSensitive = in.Flag();
    vText mine, reference;
    mine.razdLen = reference.razdLen = -7;
    ASSERT_EQ(mine.ZamenitelFraz(text, fraza, zamena, caseSensitive),
              reference_steps::ZamenitelFraz(reference, text, fraza, zamena, caseSensitive))
        << Show(text) << " " << Show(fraza) << " " << Show(zamena) << " " << int(caseSensitive);
    ASSERT_EQ(mine.razdLen, reference.razdLen) << Show(text) << " " << Show(fraza);
  }
}

// Texts of a few search blocks with occurrences planted just before, at or just after a block
// border, some overlapping, and phrases longer than a block: the replacement must follow the
// steps on the whole text.
TEST(ZamenitelFraz, MatchesTheReferenceStepsAcrossSearchBlockBorders) {
  GeneratedInputs in(2);
  const std::size_t border = kSearchBlock;
  for (int i = 0; i < 1000; ++i) {
    const bool longPhrase = i % 10 == 0;
    const Text fraza = longPhrase ? in.TextOver(NarrowAlphabet(), 3) + LongerThanASearchBlock(in)
                                  : in.TextOver(NarrowAlphabet(), 4);
    std::string text(4 * border + static_cast<std::size_t>(in.Below(9)), 'x');
    for (int plant = 0; plant < 3; ++plant) {
      const std::size_t at = border * static_cast<std::size_t>(2 + in.Below(2)) -
                             static_cast<std::size_t>(in.Below(fraza.Length() + 2));
      const Text planted = in.Below(2) ? UpperCase(fraza) : fraza;
      text.replace(at, std::min(planted.view().size(), text.size() - at), planted.view());
    }
    const Text t(std::move(text));
    // A replacement of the phrase's own length, a third of the time, is written in place.
    const Text zamena = in.Below(3) == 0 ? UpperCase(fraza) : in.TextOver(MixedAlphabet(), 3);
    const Truth caseSensitive = in.Flag();
    vText mine, reference;
    ASSERT_EQ(mine.ZamenitelFraz(t, fraza, zamena, caseSensitive),
              reference_steps::ZamenitelFraz(reference, t, fraza, zamena, caseSensitive))
        << Show(fraza) << " " << Show(zamena) << " " << int(caseSensitive);
    ASSERT_EQ(mine.razdLen, reference.razdLen) << Show(fraza);
  }
}

// A replacement of the phrase's own length is folded and searched a piece of 16 KiB at a time:
// occurrences planted across the borders of the pieces, overlapping ones among them, replacements
// up to and beyond eight bytes, near the text's end too.
TEST(ZamenitelFraz, SameLengthReplacementAcrossPieceBorders) {
  GeneratedInputs in(3);
  constexpr std::size_t kPiece = std::size_t{16} << 10;
  for (int i = 0; i < 60; ++i) {
    const Text fraza = in.TextOver(NarrowAlphabet(), 11) + T("ф");
    std::string text(2 * kPiece + static_cast<std::size_t>(in.Below(20)), 'x');
    for (int plant = 0; plant < 6; ++plant) {
      const std::size_t border =
          plant < 5 ? kPiece * static_cast<std::size_t>(1 + plant % 2) : text.size();
      const std::size_t at = border - static_cast<std::size_t>(in.Below(fraza.Length() + 1));
      const Text planted = in.Below(2) ? UpperCase(fraza) : fraza;
      text.replace(at, std::min(planted.view().size(), text.size() - at), planted.view());
    }
    const Text t(std::move(text));
    std::string zamena(fraza.view().size(), '\0');
    for (char& c : zamena) c = in.ByteOf(MixedAlphabet());
    const Truth caseSensitive = in.Flag();
    vText mine, reference;
    ASSERT_EQ(mine.ZamenitelFraz(t, fraza, Text(zamena), caseSensitive),
              reference_steps::ZamenitelFraz(reference, t, fraza, Text(zamena), caseSensitive))
        << Show(fraza) << " " << Show(Text(zamena)) << " " << int(caseSensitive);
    ASSERT_EQ(mine.razdLen, reference.razdLen) << Show(fraza);
  }
}

TEST(PoslednyayaFraza, LastNBytesOrNothing) {
  struct Row {
    std::uint32_t n;
    const char* expected;
  };
  const Row rows[] = {
      {3, "мер"},       {6, "пример"},
      {1, "р"},         {7, ""},  // beyond the length: empty, not the whole text
      {0, ""},                    //
      {0xFFFFFFFF, ""},           // -1 from a spin box
      {0x80000000, ""},           // INT32_MIN
  };
  for (const Row& r : rows) {
    vText v;
    EXPECT_EQ(v.PoslednyayaFraza(T("пример"), r.n), T(r.expected)) << r.n;
  }
  vText v;
  EXPECT_EQ(v.PoslednyayaFraza(Text(""), 0), Text(""));
}

TEST(PoslednyayaFraza, MatchesTheReferenceStepsOnGeneratedInputs) {
  GeneratedInputs in(2);
  for (int i = 0; i < kGeneratedCases; ++i) {
    const Text text = in.TextOver(MixedAlphabet(), 12);
    const std::uint32_t n = in.BoundNear(text.Length());
    vText v;
    ASSERT_EQ(v.PoslednyayaFraza(text, n), reference_steps::PoslednyayaFraza(text, n))
        << Show(text) << " " << n;
  }
}

TEST(CutOtDo, WhatLiesBetweenTheTwoPhrases) {
  struct Row {
    const char *text, *fromFraza, *toFraza, *expected;
  };
  const Row rows[] = {
      {"начало-середина-конец", "-", "-", "середина"},
      {"abXYcdXYef", "XY", "XY", "cd"},
      {"abc", "", "", "abc"},
      {"abc", "x", "", "abc"},        // a missing one-byte start phrase drops nothing
      {"abcdef", "xy", "", "bcdef"},  // a missing two-byte start phrase drops one byte
      {"abc", "", "x", ""},           // a missing end phrase leaves nothing
      {"a-b", "-", "-", ""},          // the end phrase is looked for behind the start phrase
  };
  for (const Row& r : rows) {
    vText v;
    EXPECT_EQ(v.CutOtDo(T(r.text), T(r.fromFraza), T(r.toFraza)), T(r.expected)) << r.text;
  }
}

TEST(CutOtDo, MatchesTheReferenceStepsOnGeneratedInputs) {
  GeneratedInputs in(3);
  for (int i = 0; i < kGeneratedCases; ++i) {
    const Text text = in.TextOver(NarrowAlphabet(), 16);
    const Text fromFraza = in.PhraseFor(text, NarrowAlphabet(), 3);
    const Text toFraza = in.PhraseFor(text, NarrowAlphabet(), 3);
    vText mine, reference;
    mine.razdLen = reference.razdLen = -7;
    ASSERT_EQ(mine.CutOtDo(text, fromFraza, toFraza),
              reference_steps::CutOtDo(reference, text, fromFraza, toFraza))
        << Show(text) << " " << Show(fromFraza) << " " << Show(toFraza);
    ASSERT_EQ(mine.razdLen, reference.razdLen);
  }
}

TEST(FindFrazs, EveryPhraseOfATerminatedList) {
  struct Row {
    const char *text, *frazy, *razd;
    Truth expected;
  };
  const Row rows[] = {
      {"супер пупер слова", "пер-сл-", "-", 1},
      {"супер пупер слова", "пер-во-", "-", 0},
      {"abc", "", "|", 1},
      {"abc", "a|b", "|", 0},  // an unterminated last item is never found
      {"abc", "a||", "|", 0},  // nor is an empty item
      {"abc", "|a|", "|", 0},  //
      {"abc", "a|", "", 0},    // nothing is cut with an empty delimiter
      {"abc", "c<>ab<>", "<>", 1},
      {"", "a|", "|", 0},
  };
  for (const Row& r : rows) {
    vText v;
    EXPECT_EQ(v.FindFrazs(T(r.text), T(r.frazy), T(r.razd)), r.expected) << r.frazy;
  }
}

TEST(FindFrazs, MatchesTheReferenceStepsOnGeneratedInputs) {
  GeneratedInputs in(4);
  for (int i = 0; i < kGeneratedCases; ++i) {
    const Text text = in.TextOver(NarrowAlphabet(), 16);
    const Text razd = in.Below(8) == 0 ? T("") : in.TextOver(T("|а"), 1) + in.TextOver(T("|"), 1);
    Text frazy;
    for (int k = in.Below(4); k > 0; --k) frazy += in.PhraseFor(text, NarrowAlphabet(), 3) + razd;
    if (in.Below(4) == 0) frazy += in.TextOver(NarrowAlphabet(), 2);
    vText mine, reference;
    mine.pos = reference.pos = -7;
    mine.razdLen = reference.razdLen = -7;
    ASSERT_EQ(mine.FindFrazs(text, frazy, razd),
              reference_steps::FindFrazs(reference, text, frazy, razd))
        << Show(text) << " " << Show(frazy) << " " << Show(razd);
    ASSERT_EQ(mine.pos, reference.pos) << Show(text) << " " << Show(frazy) << " " << Show(razd);
    ASSERT_EQ(mine.razdLen, reference.razdLen);
  }
}
