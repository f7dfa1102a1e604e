#include "toolkit/question_form.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "toolkit/case_table.h"
#include "toolkit/keyboard_keys.h"
#include "toolkit/layout_repair.h"
#include "toolkit/lookalike_tables.h"

namespace lexomat {

namespace question_form {

namespace {

constexpr char kSeparator = ' ';
constexpr unsigned char kYo = 0xB8, kYe = 0xE5;  // ё, е
// A long question allows no more than this many typos, so a comparison stays short.
constexpr double kMostTypos = 16;

// What each byte becomes in a normal form: a small letter or digit, or the separator.
// The Cyrillic letter that Latin letter c (small) imitates in either case, or c: small forms
// first, so that «m» stays т whether typed m or M, and a letter's two cases fold alike.
char Lookalike(char c) {
  const std::string_view from(kLookalikeFrom);
  for (const char form : {c, case_table::ToUpper(c)}) {
    const std::size_t at = from.find(form);
    if (at != std::string_view::npos) return kLookalikeTo[at];
  }
  return c;
}

std::array<char, 256> MakeFolding() {
  std::array<char, 256> folding{};
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    const bool letter = case_table::ToLower(c) != case_table::ToUpper(c);
    const bool digit = b >= '0' && b <= '9';
    const char small = case_table::ToLower(c);
    folding[b] = digit                          ? c
                 : !letter                      ? kSeparator
                 : small >= 'a' && small <= 'z' ? Lookalike(small)
                                                : small;
  }
  folding[kYo] = folding[static_cast<unsigned char>(case_table::ToUpper(static_cast<char>(kYo)))] =
      static_cast<char>(kYe);
  return folding;
}

const std::array<char, 256> kFolding = MakeFolding();

// The QWERTY key of a letter of a normal form: the Latin letter itself, or the one on the key of
// a Cyrillic letter; row and column on the keyboard, or none.
struct Key {
  int row = -1, column = 0;
};

std::array<Key, 256> MakeKeys() {
  static const char* const kRows[] = {"qwertyuiop[]", "asdfghjkl;'", "zxcvbnm,./"};
  std::array<Key, 256> keys{};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; kRows[row][column] != '\0'; ++column) {
      const char latin = kRows[row][column];
      const Key key{row, column};
      keys[static_cast<unsigned char>(latin)] = key;
      const char russian = case_table::ToLower(keyboard_keys::RussianFromLatin(latin));
      if (russian != latin) keys[static_cast<unsigned char>(russian)] = key;
    }
  }
  return keys;
}

// Keys touch in a row, and across rows where the lower row is shifted half a key to the right.
bool Touch(const Key& a, const Key& b) {
  if (a.row < 0 || b.row < 0) return false;
  if (a.row == b.row) return a.column - b.column == 1 || b.column - a.column == 1;
  const Key& upper = a.row < b.row ? a : b;
  const Key& lower = a.row < b.row ? b : a;
  return lower.row - upper.row == 1 &&
         (lower.column == upper.column || lower.column + 1 == upper.column);
}

// Neighbours as one bit table: 8 KiB, looked up for every replacement a comparison weighs.
std::vector<std::bitset<256>> MakeNeighbours() {
  const std::array<Key, 256> keys = MakeKeys();
  std::vector<std::bitset<256>> table(256);
  for (int a = 0; a < 256; ++a) {
    for (int b = 0; b < 256; ++b) table[a][b] = a != b && Touch(keys[a], keys[b]);
  }
  return table;
}

const std::vector<std::bitset<256>> kNeighbours = MakeNeighbours();

// Costs counted in halves, so that sums stay exact.
constexpr int kTypo = 2, kNeighbourTypo = 1;

inline int ReplacementCost(char a, char b) {
  if (a == b) return 0;
  return kNeighbours[static_cast<unsigned char>(a)][static_cast<unsigned char>(b)] ? kNeighbourTypo
                                                                                   : kTypo;
}

}  // namespace

// Written in place, a blank kept only after something else, so that the loop has no branch to
// mispredict on text of words and blanks.
void AppendFolded(std::string_view text, std::string& out) {
  const std::size_t start = out.size();
  out.resize(start + text.size());
  char* const begin = out.data() + start;
  char* at = begin;
  bool separated = true;  // nothing yet, or a separator last
  for (const char c : text) {
    const char f = kFolding[static_cast<unsigned char>(c)];
    const bool separator = f == kSeparator;
    *at = f;
    at += !(separator && separated);
    separated = separator;
  }
  if (at > begin && separated) --at;
  out.resize(static_cast<std::size_t>(at - out.data()));
}

std::string Folded(std::string_view text) {
  std::string form;
  form.reserve(text.size());
  AppendFolded(text, form);
  return form;
}

std::string Repaired(std::string_view text) {
  return Folded(layout_repair::Repair(text));
}

namespace {

bool IsLatinLetter(char c) {
  return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

enum class Script { kNone, kCyrillic, kLatin };

// A word's script: that of most of its letters (a key of punctuation typed in the other layout
// may have given one of the other script); none when it has no letters or as many of each.
Script ScriptOf(std::string_view word) {
  int cyrillic = 0, latin = 0;
  for (const char c : word) {
    latin += IsLatinLetter(c);
    cyrillic += static_cast<unsigned char>(c) >= 0xC0 || c == '\xA8' || c == '\xB8';
  }
  return cyrillic == latin ? Script::kNone : cyrillic > latin ? Script::kCyrillic : Script::kLatin;
}

// A word of that script as its keys give it in the other layout; punctuation means the keys of
// the word's own layout.
void SwapLayout(std::string::iterator from, std::string::iterator to, Script script) {
  for (auto c = from; c != to; ++c) {
    *c = script == Script::kCyrillic ? keyboard_keys::LatinFromRussian(*c)
                                     : keyboard_keys::RussianFromLatin(*c);
  }
}

// The words of text, each with its script: where it begins and ends.
struct Word {
  std::size_t from, to;
  Script script;
};

std::vector<Word> WordsOf(std::string_view text) {
  std::vector<Word> words;
  for (std::size_t i = 0; i < text.size();) {
    if (IsBlank(text[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && !IsBlank(text[end])) ++end;
    words.push_back({i, end, ScriptOf(text.substr(i, end - i))});
    i = end;
  }
  return words;
}

}  // namespace

std::string Swapped(std::string_view text) {
  std::string other(text);
  for (const Word& w : WordsOf(text)) {
    if (w.script != Script::kNone)
      SwapLayout(other.begin() + w.from, other.begin() + w.to, w.script);
  }
  return Folded(other);
}

std::string MinoritySwapped(std::string_view text) {
  const std::vector<Word> words = WordsOf(text);
  std::size_t cyrillic = 0, latin = 0;
  Script last = Script::kNone;
  for (const Word& w : words) {
    cyrillic += w.script == Script::kCyrillic;
    latin += w.script == Script::kLatin;
    if (w.script != Script::kNone) last = w.script;
  }
  const Script minority = cyrillic == latin  ? last
                          : cyrillic < latin ? Script::kCyrillic
                                             : Script::kLatin;
  std::string other(text);
  for (const Word& w : words) {
    if (w.script == minority) SwapLayout(other.begin() + w.from, other.begin() + w.to, w.script);
  }
  return Folded(other);
}

namespace {

// How many separators text holds, eight bytes at a time: a byte of the word that is the
// separator becomes zero, and each zero byte gives one high bit.
std::size_t Separators(std::string_view text) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull, kLow7 = 0x7F7F7F7F7F7F7F7Full;
  std::size_t count = 0, at = 0;
  for (; at + 8 <= text.size(); at += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + at, 8);
    const std::uint64_t x = word ^ (kOnes * static_cast<unsigned char>(kSeparator));
    const std::uint64_t zero = ~(((x & kLow7) + kLow7) | x | kLow7);
    count += ((zero >> 7) * kOnes) >> 56;
  }
  for (; at < text.size(); ++at) count += text[at] == kSeparator;
  return count;
}

}  // namespace

// More than six letters make more than two words or a word longer than three letters, so only a
// short form needs its words counted.
double Allowance(std::string_view form) {
  const std::size_t letters = form.size() - Separators(form);
  if (letters <= 6) {
    std::size_t words = 0, longest = 0, word = 0;
    for (std::size_t i = 0; i <= form.size(); ++i) {
      if (i < form.size() && form[i] != kSeparator) {
        ++word;
        continue;
      }
      if (word > 0) ++words;
      longest = std::max(longest, word);
      word = 0;
    }
    if (words <= 2 && longest <= 3) return 0;
  }
  return std::min(static_cast<double>(letters) / 4, kMostTypos);
}

bool NeighbouringKeys(char a, char b) {
  return kNeighbours[static_cast<unsigned char>(a)][static_cast<unsigned char>(b)];
}

namespace {

// Each character of a normal form as one of 64 kinds: each letter of the two alphabets its own.
std::array<std::uint8_t, 256> MakeKinds() {
  std::array<std::uint8_t, 256> kinds{};
  std::uint8_t next = 1;
  for (int b = 0xE0; b <= 0xFF; ++b) kinds[b] = next++;  // а … я
  for (int b = 'a'; b <= 'z'; ++b) kinds[b] = next++;
  const std::uint8_t digits = next++, others = next++;
  for (int b = 0; b < 256; ++b) {
    if (kinds[b] == 0 && b != ' ') kinds[b] = b >= '0' && b <= '9' ? digits : others;
  }
  return kinds;
}

const std::array<std::uint8_t, 256> kKinds = MakeKinds();

}  // namespace

CharacterCounts CountCharacters(std::string_view form) {
  CharacterCounts c;
  for (const char ch : form) ++c.counts[kKinds[static_cast<unsigned char>(ch)]];
  c.size = form.size();
  return c;
}

// A replacement takes one character from a's counts and gives one of b's, for at least ½; an
// insertion or a deletion one of either, for 1; a swap changes no count. So the typos cost at
// least half the larger of what a holds beyond b and what b holds beyond a; the two differ by
// the difference in length.
double DistanceBound(const CharacterCounts& counts, std::string_view b) {
  std::array<std::int32_t, 64> apart = counts.counts;
  for (const char ch : b) --apart[kKinds[static_cast<unsigned char>(ch)]];
  std::int64_t both = 0;
  for (const std::int32_t d : apart) both += d < 0 ? -d : d;
  const std::int64_t lengths =
      static_cast<std::int64_t>(counts.size) - static_cast<std::int64_t>(b.size());
  const std::int64_t larger = (both + (lengths < 0 ? -lengths : lengths)) / 2;
  return static_cast<double>(larger) / 2;
}

// The restricted Damerau-Levenshtein distance (no character edited twice) by rows. A cell is kept
// only while its cost and what the rest must still cost (a whole typo for each character one
// form has left beyond the other) stay within the limit; a row is computed over the cells after
// the first the row before kept, up to one past its last, and further while insertions stay
// within the limit. A row that keeps no cell ends the comparison. The rows' storage is the
// thread's, kept from call to call; cells outside what a row computed are never read, but the
// one on either side of it, which holds kFar.
double TypoDistance(std::string_view a, std::string_view b, double limit) {
  if (a.size() > b.size()) std::swap(a, b);
  const int bound = static_cast<int>(limit * 2);
  const int n = static_cast<int>(a.size()), m = static_cast<int>(b.size());
  const double beyond = limit + 1;
  if ((m - n) * kTypo > bound) return beyond;
  constexpr int kFar = INT_MAX / 4;
  const auto kept = [&](int cost, int i, int j) {
    const int rest = kTypo * std::abs((m - j) - (n - i));
    return cost + rest <= bound ? cost : kFar;
  };
  thread_local std::vector<int> rows[3];
  for (std::vector<int>& r : rows) {
    if (r.size() < static_cast<std::size_t>(m) + 2) r.resize(static_cast<std::size_t>(m) + 2);
  }
  int* before = rows[0].data();
  int* last = rows[1].data();
  int* row = rows[2].data();
  // What each row computed beside column 0, [from, to], and its first and last kept cells.
  struct Span {
    int from, to, first, last;
  };
  Span lastSpan{1, std::min(m, bound / kTypo), m + 1, -1}, beforeSpan{1, 0, m + 1, -1};
  for (int j = 0; j <= lastSpan.to; ++j) {
    last[j] = kept(j * kTypo, 0, j);
    if (last[j] == kFar) continue;
    lastSpan.first = std::min(lastSpan.first, j), lastSpan.last = j;
  }
  last[lastSpan.to + 1] = kFar;
  for (int i = 1; i <= n; ++i) {
    row[0] = kept(i * kTypo, i, 0);
    Span span{std::max(1, lastSpan.first), 0, row[0] == kFar ? m + 1 : 0, row[0] == kFar ? -1 : 0};
    row[span.from - 1] = span.from > 1 ? kFar : row[0];
    const int full = std::min(m, lastSpan.last + 1);
    int j = span.from;
    for (; j <= full; ++j) {
      int cost = last[j - 1] + ReplacementCost(a[i - 1], b[j - 1]);
      cost = std::min({cost, last[j] + kTypo, row[j - 1] + kTypo});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1] &&
          (j - 2 == 0 || (j - 2 >= beforeSpan.from - 1 && j - 2 <= beforeSpan.to + 1))) {
        cost = std::min(cost, before[j - 2] + kTypo);
      }
      row[j] = kept(cost, i, j);
      if (row[j] == kFar) continue;
      span.first = std::min(span.first, j), span.last = j;
    }
    // Past the cells the row before kept only insertions lead on.
    for (; j <= m && row[j - 1] != kFar; ++j) {
      row[j] = kept(row[j - 1] + kTypo, i, j);
      if (row[j] != kFar) span.last = j;
    }
    span.to = j - 1;
    row[j] = kFar;
    if (span.last < 0) return beyond;
    beforeSpan = lastSpan, lastSpan = span;
    std::swap(before, last);
    std::swap(last, row);
  }
  return lastSpan.last == m ? last[m] / 2.0 : beyond;
}

}  // namespace question_form

}  // namespace lexomat
