// SPDX-License-Identifier: MIT
// vText, the toolkit object: the text operations of the library on Windows-1251 Texts.
// A fresh object serves for every call; pos and razdLen are scratch results of the splitting
// operations. Text arguments are taken by value in meaning: no operation changes the caller's
// text, except the in/out arguments (CutDo's text, AntiAntibot's changed, Transliter's buffer).
#pragma once

#if __cplusplus < 202002L
#error "Lexomat's headers need C++20: compile with -std=c++20 or later"
#endif

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "text.h"
#include "truth.h"

namespace lexomat {

// The size of the caller's output buffer of Transliter, its terminating zero included.
inline constexpr int kTransliterBufferSize = 255;
using TransliterBuffer = std::array<char, kTransliterBufferSize>;

// The string that a Transliter buffer holds: its bytes up to the first zero (all of them when
// it holds none).
inline Text TransliterBufferText(const TransliterBuffer& buffer) {
  return Text(std::string(buffer.data(), strnlen(buffer.data(), buffer.size())));
}

class vText {
 public:
  // Position at which the last CutDo found its delimiter; 0 when it was not found.
  std::int32_t pos = 0;
  // Length of the delimiter given to the last DoPosle or CutDo.
  std::int32_t razdLen = 0;

  // --- Splitting ---

  // The part of text before (before nonzero) or after the first razd. When razd does not occur
  // the part before is empty and the part after is text less its first Length(razd) − 1 bytes:
  // DoPosle("123-456", 1, "-4") is "123", DoPosle("abc", 0, "xy") is "bc". Sets razdLen.
  Text DoPosle(const Text& text, Truth before, const Text& razd);
  // The same as a view of text's bytes, for a front end that copies it straight into its own
  // result; sets razdLen.
  std::string_view DoPoslePart(const Text& text, Truth before, const Text& razd);

  // CutDo("a|b", "|") returns "a" and leaves "b" in text. When razd does not occur (or is empty)
  // it returns the empty text and leaves text unchanged. Sets pos and razdLen.
  Text CutDo(Text& text, const Text& razd);

  // --- Phrases ---

  // Every occurrence of fraza replaced by zamena, left to right, never overlapping; with
  // caseSensitive zero the text and phrase are lower-cased first (the replacement is not).
  Text ZamenitelFraz(const Text& text, const Text& fraza, const Text& zamena, Truth caseSensitive);
  // The most bytes that ZamenitelFraz's result can have (Length(text) unless zamena is longer
  // than fraza), and that result written at out, room for that many, so that a front end may
  // make the result's storage first; its length. Sets razdLen as ZamenitelFraz does.
  static std::size_t ZamenitelFrazMost(const Text& text, const Text& fraza, const Text& zamena);
  std::size_t ZamenitelFrazInto(const Text& text, const Text& fraza, const Text& zamena,
                                Truth caseSensitive, char* out);

  // The last n bytes of text; the whole text when n equals its length, else empty for n beyond
  // the length (unsigned: -1 is beyond every length) and for n = 0.
  Text PoslednyayaFraza(const Text& text, std::uint32_t n);
  // The same as a view of text's bytes.
  std::string_view PoslednyayaFrazaPart(const Text& text, std::uint32_t n);

  // The first position in from … to (unsigned bounds) at which fraza starts, 0 when none. A to
  // beyond L = Length(text) becomes L − 1, and nothing is found when L − Length(fraza), in 32
  // bits, is not above from: PosOtDo("abc", "c", 1, 3, 1) is 3, with to 5 it is 0. Raises
  // ERangeError when a candidate at 0, or any candidate with an empty phrase, is compared.
  std::int32_t PosOtDo(const Text& text, const Text& fraza, std::uint32_t from, std::uint32_t to,
                       Truth caseSensitive);

  // The number of (overlapping) occurrences of fraza, negated when it lies outside min … max
  // (unsigned). An empty phrase raises ERangeError.
  std::int32_t CountOtDo(const Text& text, const Text& fraza, std::uint32_t min, std::uint32_t max,
                         Truth caseSensitive);

  // What lies after fromFraza and before toFraza, by DoPosle; an empty phrase is not applied.
  Text CutOtDo(const Text& text, const Text& fromFraza, const Text& toFraza);
  // The same as a view of text's bytes; sets razdLen.
  std::string_view CutOtDoPart(const Text& text, const Text& fromFraza, const Text& toFraza);

  // 1 when every phrase of the razd-terminated list frazy occurs in text (exactly).
  TruthResult FindFrazs(const Text& text, const Text& frazy, const Text& razd);

  // 1 when a equals b; ignoreCase nonzero lower-cases both first.
  TruthResult Sravnit(const Text& a, const Text& b, Truth ignoreCase);

  // --- Letters ---

  // 1 when no byte lies in 0x80–0xFF.
  TruthResult NaEnglishe(const Text& text);
  // 1 when text holds no Latin letter a–z, A–Z.
  TruthResult NaRuss(const Text& text);
  // The lower-cased bytes of text sorted by their value as signed 8-bit numbers:
  // Anagramma("мировой") is "виймоор".
  Text Anagramma(const Text& text);
  // The same written at out, room for Length(text) bytes.
  void AnagrammaInto(const Text& text, char* out);
  // The first occurrence of every byte, in order; ignoreCase nonzero lower-cases first.
  Text BezPovtorov(const Text& text, Truth ignoreCase);
  // 1 when every byte of bukvy occurs in text at least as often, case not counting.
  TruthResult EstLiBukvy(const Text& text, const Text& bukvy);

  // --- Look-alikes, transliteration, layout ---

  // Each byte of text replaced by to[j] for every from[j] equal to it, in the order of from;
  // changed becomes 1 when anything was replaced and is never set to 0. Raises ERangeError when
  // a replacement needs an entry of to beyond its end.
  Text AntiAntibot(const Text& text, Truth& changed, const Text& from, const Text& to);
  // The same written at out, room for Length(text) bytes; what out holds when it raises is
  // no result.
  void AntiAntibotInto(const Text& text, Truth& changed, const Text& from, const Text& to,
                       char* out);

  // Appends the look-alike transliteration of the zero-terminated src to the zero-terminated
  // string in buffer ("ж" after "ab" leaves "ab>|<"), stopping after the last character's output
  // that fits whole in front of the terminating zero, so at most 254 characters. Nothing is
  // written outside the buffer. A buffer without any zero is taken as full: its last byte becomes
  // the terminating zero and nothing is appended. A null src appends nothing.
  void Transliter(const char* src, TransliterBuffer& buffer);

  // Every letter with its case inverted.
  Text Caps(const Text& text);
  // Text typed in the wrong keyboard layout repaired: ghbdtn ↔ привет.
  Text NotLang(const Text& text);
  // Each word typed in the other keyboard layout (QWERTY for ЙЦУКЕН, or the reverse) repaired
  // and every other one left as it is: FixLayout("Hello, ghbdtn") is "Hello, привет",
  // FixLayout("ghbdtn? rfr ltkf&") is "привет, как дела?". Words are judged by the Russian and
  // English dictionaries, letter statistics and their neighbours; numbers, links, e-mail
  // addresses, emoticons and words that neither layout makes a word of stay.
  Text FixLayout(const Text& text);
  // 1 when word fits mask, wildcard standing for any one byte; caseSensitive zero upper-cases
  // mask and word (not the wildcard) first.
  TruthResult PoleChudes(const Text& mask, const Text& word, char wildcard, Truth caseSensitive);
};

}  // namespace lexomat
