// Test-only: the defining steps of the phrase, letter and conversion operations, transcribed one
// to one with the checked Text primitives, quadratic loops and all. The library's own versions
// are checked against these on generated inputs by the toolkit's tests and on fuzzed inputs by
// the fuzz targets, so this header needs no test framework; they are far too slow for anything
// else.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "toolkit/testing/test_text.h"
#include "toolkit/text.h"
#include "toolkit/vtext.h"

namespace lexomat {

namespace reference_steps {

// The signed order of bytes: a comes after b.
inline bool After(char a, char b) {
  return static_cast<signed char>(a) > static_cast<signed char>(b);
}

// Whether the phrase occurs at p, read as the steps read it: text[p] against fraza[1] first, so
// an empty phrase or p = 0 raises the range error.
inline bool OccursAt(const Text& text, const Text& fraza, std::int32_t p) {
  if (text[p] != fraza[1]) return false;
  for (std::int32_t k = 2; k <= Length(fraza); ++k) {
    if (text[p + k - 1] != fraza[k]) return false;
  }
  return true;
}

inline Text ZamenitelFraz(vText& v, Text text, Text fraza, const Text& zamena,
                          Truth caseSensitive) {
  if (!caseSensitive) {
    text = LowerCase(text);
    fraza = LowerCase(fraza);
  }
  Text acc;
  while (Pos(text, fraza) != 0) {
    acc = acc + v.DoPosle(text, 1, fraza) + zamena;
    text = v.DoPosle(text, 0, fraza);
  }
  return acc + text;
}

inline Text PoslednyayaFraza(const Text& text, std::uint32_t n) {
  const auto length = static_cast<std::uint32_t>(Length(text));
  if (length > n) {
    return Copy(text, static_cast<std::int32_t>(length - n + 1), static_cast<std::int32_t>(n));
  }
  if (length == n) return text;
  return Text();
}

inline std::int32_t PosOtDo(Text text, Text fraza, std::uint32_t from, std::uint32_t to,
                            Truth caseSensitive) {
  if (!caseSensitive) {
    text = LowerCase(text);
    fraza = LowerCase(fraza);
  }
  const std::int32_t L = Length(text);
  const std::int32_t F = Length(fraza);
  if (static_cast<std::uint32_t>(L) < to) to = static_cast<std::uint32_t>(L - 1);
  if (static_cast<std::uint32_t>(L - F) <= from) return 0;
  for (std::uint32_t p = from; p <= to; ++p) {
    if (std::int64_t{p} + F - 1 > L) return 0;
    if (OccursAt(text, fraza, static_cast<std::int32_t>(p))) return static_cast<std::int32_t>(p);
  }
  return 0;
}

inline std::int32_t CountOtDo(Text text, Text fraza, std::uint32_t min, std::uint32_t max,
                              Truth caseSensitive) {
  if (!caseSensitive) {
    text = LowerCase(text);
    fraza = LowerCase(fraza);
  }
  std::int32_t c = 0;
  for (std::int32_t p = 1; p <= Length(text) - Length(fraza) + 1; ++p) {
    if (OccursAt(text, fraza, p)) ++c;
  }
  const auto count = static_cast<std::uint32_t>(c);
  return count < min || count > max ? -c : c;
}

inline Text CutOtDo(vText& v, Text text, const Text& fromFraza, const Text& toFraza) {
  if (Length(fromFraza) > 0) text = v.DoPosle(text, 0, fromFraza);
  if (Length(toFraza) > 0) text = v.DoPosle(text, 1, toFraza);
  return text;
}

inline TruthResult FindFrazs(vText& v, const Text& text, Text frazy, const Text& razd) {
  while (Length(frazy) > 0) {
    const Text phrase = v.CutDo(frazy, razd);
    if (Pos(text, phrase) == 0) return 0;
  }
  return 1;
}

inline TruthResult Sravnit(Text a, Text b, Truth ignoreCase) {
  if (ignoreCase) {
    a = LowerCase(a);
    b = LowerCase(b);
  }
  return a == b ? 1 : 0;
}

inline TruthResult NaEnglishe(const Text& text) {
  for (std::int32_t p = 1; p <= Length(text); ++p) {
    if (static_cast<signed char>(text[p]) < 0) return 0;
  }
  return 1;
}

inline TruthResult NaRuss(const Text& text) {
  const Text latin = Text("qwertyuiopasdfghjklzxcvbnm");
  const Text low = LowerCase(text);
  for (std::int32_t p = 1; p <= Length(low); ++p) {
    for (std::int32_t k = 1; k <= Length(latin); ++k) {
      if (low[p] == latin[k]) return 0;
    }
  }
  return 1;
}

inline Text Anagramma(const Text& text) {
  Text s = LowerCase(text);
  for (std::int32_t i = 1; i <= Length(s); ++i) {
    for (std::int32_t j = i + 1; j <= Length(s); ++j) {
      if (After(s[i], s[j])) std::swap(s[i], s[j]);
    }
  }
  return s;
}

inline Text BezPovtorov(const Text& text, Truth ignoreCase) {
  Text s = ignoreCase ? LowerCase(text) : text;
  for (std::int32_t i = 1; i <= Length(s); ++i) {
    std::int32_t j = i + 1;
    while (j <= Length(s)) {
      if (s[j] == s[i]) {
        Delete(s, j, 1);
      } else {
        ++j;
      }
    }
  }
  return s;
}

inline TruthResult EstLiBukvy(const Text& text, const Text& bukvy) {
  if (Length(bukvy) == 0) return 1;
  const Text t = Anagramma(text);
  const Text b = Anagramma(bukvy);
  std::int32_t j = 1;
  for (std::int32_t i = 1; i <= Length(b); ++i) {
    while (j <= Length(t) && t[j] != b[i]) ++j;
    if (j > Length(t)) return 0;
    ++j;
  }
  return 1;
}

inline Text AntiAntibot(const Text& text, Truth& changed, const Text& from, const Text& to) {
  Text s = text;
  for (std::int32_t i = 1; i <= Length(s); ++i) {
    for (std::int32_t j = 1; j <= Length(from); ++j) {
      if (s[i] == from[j]) {
        s[i] = to[j];
        changed = 1;
      }
    }
  }
  return s;
}

// The look-alike spelling of one byte: its row of the transliteration table, or the byte itself.
inline std::string Spelling(char c) {
  static const std::pair<const char*, const char*> kRows[] = {
      {"А", "A"},   {"а", "a"},   {"Б", "6"}, {"б", "6"},  {"В", "B"},  {"в", "B"},  {"Г", "r"},
      {"г", "r"},   {"Д", "D"},   {"д", "D"}, {"Е", "E"},  {"е", "e"},  {"Ё", "E'"}, {"ё", "e'"},
      {"Ж", ">|<"}, {"ж", ">|<"}, {"З", "3"}, {"з", "3"},  {"И", "u"},  {"и", "u"},  {"Й", "u'"},
      {"й", "u'"},  {"К", "K"},   {"к", "k"}, {"Л", "/|"}, {"л", "/|"}, {"М", "M"},  {"м", "M"},
      {"Н", "H"},   {"н", "H"},   {"О", "O"}, {"о", "o"},  {"П", "n"},  {"п", "n"},  {"Р", "P"},
      {"р", "p"},   {"С", "C"},   {"с", "c"}, {"Т", "T"},  {"т", "T"},  {"У", "y"},  {"у", "y"},
      {"Ф", "cp"},  {"ф", "cp"},  {"Х", "X"}, {"х", "x"},  {"Ц", "U,"}, {"ц", "u,"}, {"Ч", "4"},
      {"ч", "4"},   {"Ш", "W"},   {"ш", "w"}, {"Щ", "W,"}, {"щ", "w,"}, {"Ъ", "'b"}, {"ъ", "'b"},
      {"Ы", "bl"},  {"ы", "bl"},  {"Ь", "b"}, {"ь", "b"},  {"Э", "-)"}, {"э", "-)"}, {"Ю", "IO"},
      {"ю", "lo"},  {"Я", "R"},   {"я", "R"},
  };
  static const std::array<std::string, 256> kSpellings = [] {
    std::array<std::string, 256> spellings;
    for (int b = 0; b < 256; ++b) spellings[b] = std::string(1, static_cast<char>(b));
    for (const auto& [letter, spelling] : kRows) {
      spellings[static_cast<unsigned char>(T(letter)[1])] = spelling;
    }
    return spellings;
  }();
  return kSpellings[static_cast<unsigned char>(c)];
}

// The string the buffer holds after appending src's spellings to existing, one whole spelling
// after another as long as it fits in front of the terminating zero.
inline std::string Transliter(std::string existing, std::string_view src) {
  for (char c : src) {
    const std::string spelling = Spelling(c);
    if (existing.size() + spelling.size() > kTransliterBufferSize - 1) break;
    existing += spelling;
  }
  return existing;
}

inline Text Caps(Text text) {
  for (std::int32_t p = 1; p <= Length(text); ++p) {
    const Text c(std::string(1, text[p]));
    text[p] = LowerCase(c) == c ? UpperCase(c)[1] : LowerCase(c)[1];
  }
  return text;
}

inline Text NotLang(Text text) {
  const Text layout = T("qwertyuiop[]asdfghjkl;'zxcvbnm,.`йцукенгшщзхъфывапролджэячсмитьбюё");
  for (std::int32_t p = 1; p <= Length(text); ++p) {
    Text c(std::string(1, text[p]));
    const bool capital = UpperCase(c) == c;
    if (capital) c = LowerCase(c);
    text[p] = c[1];
    for (std::int32_t m = 1; m <= Length(layout); ++m) {
      if (layout[m] != c[1]) continue;
      Text partner(std::string(1, m <= 33 ? layout[m + 33] : layout[m - 33]));
      if (capital) partner = UpperCase(partner);
      text[p] = partner[1];
      break;
    }
  }
  return text;
}

inline TruthResult PoleChudes(Text mask, Text word, char wildcard, Truth caseSensitive) {
  if (Length(word) != Length(mask)) return 0;
  if (caseSensitive == 0) {
    mask = UpperCase(mask);
    word = UpperCase(word);
  }
  for (std::int32_t p = 1; p <= Length(mask); ++p) {
    if (mask[p] != wildcard && word[p] != mask[p]) return 0;
  }
  return 1;
}

}  // namespace reference_steps

}  // namespace lexomat
