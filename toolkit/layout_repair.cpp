// FixLayout: each word is read twice, as it stands and as its keys give in the other keyboard
// layout, and each reading is weighed by how often people use it (word counts, the
// dictionaries, the letter statistics); the message then takes the likeliest chain of
// readings, where switching layout or language between words costs. A word that both readings
// explain («b» and «и», «herb» and «руки») follows its neighbours and its message.
#include "toolkit/layout_repair.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <tuple>
#include <vector>

#include "toolkit/case_table.h"
#include "toolkit/keyboard_keys.h"
#include "toolkit/layout_dictionary.h"
#include "toolkit/vtext.h"

namespace lexomat {

namespace layout_repair {
namespace {

using layout_dictionary::Form;
using layout_dictionary::Language;

// The weights, in nats (natural logarithms of probabilities). Words met in the counted text
// score by their share of it; a dictionary's word that was not met kUnseenWord, a doubtful
// match (a short name or an abbreviation in small letters, a single letter that is no word)
// kDoubtfulWord, the same in both languages, below a word met once; a word of no dictionary by
// its letters, less kNoWordScore.
constexpr float kUnseenWord = -12.5f;
constexpr float kDoubtfulWord = -14.5f;
constexpr float kDoubtfulCount = 1;
constexpr float kNoWordScore = -3;
constexpr float kNoWords = -30;
// A reading of punctuation only («...» for «ююю»), and one whose letters typed give punctuation
// beside a word no dictionary backs, less this.
constexpr float kPunctuationOnly = -12;
constexpr float kUnbacked = 4;
// A word that its own dictionary holds changes only when the other reading is this much likelier.
constexpr float kOwnWordBias = 2;
constexpr float kUnknownBothWays = 2;
constexpr float kLetterCap = 6;
constexpr float kAbbreviation = 4;
// A letter's name: mostly a Latin letter's, in Russian text too («по оси X»).
constexpr float kLetterName = -14.5f;
constexpr float kRussianLetterName = kLetterName - 2;
// What happens between two words, and its cost: the language changes (kLanguageSwitch), and
// the user then forgets to switch the layout (kForgotToSwitch more: «привет руддщ»), or
// switches it when the language stays (kAccidentalSwitch: «привет rfr ltkf»), or switches it
// back to the right one (kSwitchedBack). Between sentences a share of it, since layouts are
// switched there. A message begun in the wrong layout, or in English (the bot's chats are
// Russian), costs a little.
constexpr float kLanguageSwitch = 3;
constexpr float kForgotToSwitch = 1.5f;
constexpr float kAccidentalSwitch = 7;
constexpr float kSwitchedBack = 1;
constexpr float kAcrossSentences = 0.3f;
constexpr float kWrongLayoutAtStart = 2;
constexpr float kEnglishAtStart = 0.5f;
// How many characters that are no letter as typed but give one may join a word at each end.
constexpr std::size_t kMaxJoined = 3;
// Words this long are never words of both languages.
constexpr std::size_t kLongWord = 6;

Language Other(Language language) {
  return language == Language::kEnglish ? Language::kRussian : Language::kEnglish;
}

unsigned char At(std::string_view s, std::size_t i) {
  return static_cast<unsigned char>(s[i]);
}
// What each byte is, as bits of one table, since every byte of a message is asked.
enum ByteClass : std::uint16_t {
  kLatin = 1,
  kRussian = 2,
  kOtherCyrillic = 4,  // ї, ў, ђ …: no ЙЦУКЕН key gives them
  kDigit = 8,
  kSpace = 16,
  kHyphen = 32,      // inside words of both languages
  kApostrophe = 64,  // inside English words: «'», «’»
  kLinkMark = 128,   // «:» and «@», which links and addresses have
  kKeyMark = 256,  // «`», «~», brackets: QWERTY's keys of «ё», «х», «ъ» (see kKeyMarks)
};
constexpr std::array<std::uint16_t, 256> kClasses = [] {
  std::array<std::uint16_t, 256> classes{};
  for (int b = 'a'; b <= 'z'; ++b) classes[b] = classes[b - 32] = kLatin;
  for (int b = 0xC0; b <= 0xFF; ++b) classes[b] = kRussian;
  classes[0xA8] = classes[0xB8] = kRussian;
  for (int b : {0x80, 0x81, 0x83, 0x8A, 0x8C, 0x8D, 0x8E, 0x8F, 0x90, 0x9A, 0x9C, 0x9D, 0x9E, 0x9F,
                0xA1, 0xA2, 0xA3, 0xA5, 0xAA, 0xAF, 0xB2, 0xB3, 0xB4, 0xBA, 0xBC, 0xBD, 0xBE, 0xBF})
    classes[b] = kOtherCyrillic;
  for (int b = '0'; b <= '9'; ++b) classes[b] = kDigit;
  for (int b : {0x20, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0xA0}) classes[b] = kSpace;
  classes['-'] = kHyphen;
  classes['\''] = classes[0x92] = kApostrophe;
  classes[':'] = classes['@'] = kLinkMark;
  for (int b : {'`', '~', '[', ']', '{', '}'}) classes[b] = kKeyMark;
  return classes;
}();

bool IsLatinLetter(unsigned char b) {
  return kClasses[b] & kLatin;
}
bool IsRussianLetter(unsigned char b) {
  return kClasses[b] & kRussian;
}
bool IsAnyLetter(unsigned char b) {
  return kClasses[b] & (kLatin | kRussian);
}
bool IsLetter(Language language, unsigned char b) {
  return kClasses[b] & (language == Language::kRussian ? kRussian : kLatin);
}
bool IsCapital(unsigned char b) {
  return case_table::kLower[b] != b;
}
bool IsSpace(unsigned char b) {
  return kClasses[b] & kSpace;
}
// A letter of the language, or a character that may stand inside a word between letters: a
// hyphen, in English apostrophes.
bool IsWordByte(Language language, unsigned char b) {
  return kClasses[b] &
         (language == Language::kRussian ? kRussian | kHyphen : kLatin | kHyphen | kApostrophe);
}

// The one-letter words; the dictionaries' other single letters (Russian «г.», «т.», English
// «c», «b») are mostly abbreviations and initials, and back a reading weakly.
bool IsOneLetterWord(unsigned char folded) {
  constexpr std::string_view kWords = "ai\xE0\xE2\xE8\xEA\xEE\xF1\xF3\xFF";  // a i а в и к о с у я
  return kWords.find(static_cast<char>(folded)) != std::string_view::npos;
}

// How firmly a dictionary's form backs the word as written: 2 a word, 1 a doubtful match (a
// short name or an abbreviation written in small letters, «nt» for «NT»), 0 none. A single
// letter is 2 or 1 by itself, whichever dictionary lists it. Inlined, as WordScore is: both run
// for every word of every reading, and their calls took a fifteenth of the repair's work.
[[gnu::always_inline]] inline int Strength(Form form, std::string_view word,
                                           std::string_view folded) {
  if (folded.size() == 1) return IsOneLetterWord(At(folded, 0)) ? 2 : 1;
  if (form == Form::kNone) return 0;
  if (form == Form::kLower) return 2;
  const auto capitals = std::count_if(
      word.begin(), word.end(), [](char c) { return IsCapital(static_cast<unsigned char>(c)); });
  if (form == Form::kAllCaps) return capitals > 1 ? 2 : 1;
  return capitals > 0 || word.size() >= 4 ? 2 : 1;
}

struct Reading {
  int strength = 0;
  std::size_t length = 0;  // the letters and inner marks weighed
};

// Bytes as written and the same bytes folded for the dictionaries (layout_words::kFold), side
// by side: a message and each reading is folded once, in one sweep, and its words are views.
// letters: every byte is known to be a letter of the language at hand, so that the bytes are
// one word (most tokens are).
struct Spelling {
  std::string_view text, folded;
  bool letters = false;
  // The n bytes from pos, which lie inside.
  Spelling Sub(std::size_t pos, std::size_t n) const {
    return {std::string_view(text.data() + pos, n), std::string_view(folded.data() + pos, n)};
  }
};

// The bytes of text folded into out, which has room for them.
Spelling Fold(std::string_view text, char* out) {
  const auto* in = reinterpret_cast<const unsigned char*>(text.data());
  for (std::size_t i = 0; i < text.size(); ++i)
    out[i] = static_cast<char>(layout_words::FoldByte(in[i]));
  return {text, std::string_view(out, text.size())};
}

// One word of the language (letters at both ends, inner marks between, folded as f, in the
// dictionary as form) weighed; a hyphenated one that no dictionary holds whole counts as its
// weakest part.
int WordStrength(Language language, std::string_view word, std::string_view f, Form form) {
  const int strength = Strength(form, word, f);
  if (strength > 0 || f.find('-') == std::string_view::npos) return strength;
  int weakest = 2;
  for (std::size_t start = 0; start <= f.size();) {
    const std::size_t end = std::min(f.find('-', start), f.size());
    if (end == start) return strength;
    weakest =
        std::min(weakest, Strength(layout_dictionary::Find(language, f.substr(start, end - start)),
                                   word.substr(start, end - start), f.substr(start, end - start)));
    start = end + 1;
  }
  return weakest;
}

// Calls visit(word) for each word of the language in s, parted by any other characters
// («a.out», «ввода/вывода»).
template <typename Visit>
void ForEachWord(Language language, const Spelling& spelling, Visit visit) {
  const std::string_view s = spelling.text;
  if (spelling.letters) {
    if (!s.empty()) visit(spelling);
    return;
  }
  for (std::size_t i = 0; i < s.size();) {
    while (i < s.size() && !IsLetter(language, At(s, i))) ++i;
    std::size_t end = i;
    while (end < s.size() && IsWordByte(language, At(s, end))) ++end;
    std::size_t last = end;
    while (last > i && !IsLetter(language, At(s, last - 1))) --last;
    if (last > i) visit(spelling.Sub(i, last - i));
    i = end;
  }
}

// The mean letter statistics of the words of s; kNoWords for none.
float Letters(Language language, const Spelling& s) {
  float sum = 0;
  std::size_t length = 0;
  ForEachWord(language, s, [&](const Spelling& word) {
    sum += layout_dictionary::Plausibility(language, word.folded) *
           static_cast<float>(word.text.size());
    length += word.text.size();
  });
  return length == 0 ? kNoWords : sum / static_cast<float>(length);
}

// Links and e-mail addresses are left as they are, whatever their letters say.
bool IsLinkOrAddress(std::string_view token) {
  if (token.find("://") != std::string_view::npos) return true;
  if (token.size() > 4 && (token.substr(0, 4) == "www." || token.substr(0, 4) == "WWW."))
    return true;
  const std::size_t at = token.find('@');
  return at != std::string_view::npos && at > 0 && IsLatinLetter(At(token, at - 1)) &&
         token.find('.', at) != std::string_view::npos;
}

// Emoticons: eyes («:», «;», «=», «8»), perhaps a nose («-», «'», «^», «o»), then a mouth of
// letters and signs («:-D», «;P», «:O»); or «xD». The letters in them are no word's.
bool IsEmoticon(std::string_view token) {
  const char eyes = token.empty() ? 0 : token[0];
  if (token.size() < 2 ||
      !(eyes == ':' || eyes == ';' || eyes == '=' || eyes == '8' || eyes == 'x' || eyes == 'X'))
    return false;
  if (token == "xD" || token == "XD") return true;
  if (token.size() < 2 || std::string_view(":;=8").find(token[0]) == std::string_view::npos)
    return false;
  std::size_t i = 1;
  if (std::string_view("-'^o").find(token[i]) != std::string_view::npos && token.size() > 2) ++i;
  for (; i < token.size(); ++i)
    if (std::string_view("DPpOo3XxbSs|()[]{}/\\*$@").find(token[i]) == std::string_view::npos)
      return false;
  return true;
}

// What a punctuation key beside a word typed in the other layout was meant to give. The
// characters whose key gives a letter there («,» for «б») stood as themselves, since the word
// is better without that letter. The key of «?» and «,» (which the two layouts swap): QWERTY's
// «?» gives «?» at the message's end and «,» inside it, ЙЦУКЕН's «,» always «?» (an English
// comma is typed on ЙЦУКЕН's «б»); the digit row's shifted keys give the other layout's.
char MeantPunctuation(Language typed, unsigned char c, bool at_message_end) {
  if (typed == Language::kEnglish) {
    const auto meant = keyboard_keys::kRussianFromLatin[c];
    if (IsRussianLetter(meant)) return static_cast<char>(c);
    if (c == '?') return at_message_end ? '?' : ',';
    return static_cast<char>(meant);
  }
  if (c == ',') return '?';
  if (c == 0xB9) return '#';  // №
  return static_cast<char>(c);
}

// The natural logarithm of a word's count: a table for the counts most words have, since every
// reading's words are counted and the logarithm took a twentieth of the repair's time.
float LogCount(std::uint32_t count) {
  static const std::array<float, 1024> kLogs = [] {
    std::array<float, 1024> logs{};
    for (std::size_t i = 1; i < logs.size(); ++i) logs[i] = std::log(static_cast<float>(i));
    return logs;
  }();
  return count < kLogs.size() ? kLogs[count] : std::log(static_cast<float>(count));
}

// The log-probability of one word of the language: by how often it is used when it was counted,
// else by whether a dictionary holds it, else by its letters.
[[gnu::always_inline]] inline float WordScore(Language language, const Spelling& word,
                                              int& strength) {
  const std::string_view f = word.folded;
  const layout_dictionary::Entry entry = layout_dictionary::Look(language, f);
  // A word of letters only has no parts between hyphens.
  strength = word.letters ? Strength(entry.form, word.text, f)
                          : WordStrength(language, word.text, f, entry.form);
  const std::uint32_t count = entry.count;
  static const float kCounted[2] = {
      std::log(static_cast<float>(layout_dictionary::CountedWords(Language::kRussian)) + 1),
      std::log(static_cast<float>(layout_dictionary::CountedWords(Language::kEnglish)) + 1)};
  const float counted = count > 0 ? LogCount(count) - kCounted[static_cast<int>(language)]
                                  : -std::numeric_limits<float>::infinity();
  // A doubtful match counts for less than its count says: «b» is mostly a letter's name.
  if (strength == 1) return std::max(kDoubtfulWord, counted - kDoubtfulCount);
  if (count > 0) return counted;
  if (strength == 2) return kUnseenWord;
  return layout_dictionary::Plausibility(language, f) * static_cast<float>(f.size() + 1) +
         kNoWordScore;
}

// The words of s weighed together: the sum of their log-probabilities (kNoWords for none), and
// the weakest one's strength with their length.
struct Scored {
  float score = kNoWords;
  Reading reading;
};
Scored ScoreWords(Language language, const Spelling& spelling) {
  const std::string_view s = spelling.text;
  Scored total{0, {2, 0}};
  int words = 0, capitals = 0;
  bool initials = true;  // single letters, each followed by a full stop or the end
  ForEachWord(language, spelling, [&](const Spelling& spelt) {
    const std::string_view word = spelt.text;
    int strength;
    total.score += WordScore(language, spelt, strength);
    total.reading.strength = std::min(total.reading.strength, strength);
    total.reading.length += word.size();
    const std::size_t after = static_cast<std::size_t>(word.data() - s.data()) + 1;
    initials &= word.size() == 1 && (after == s.size() || s[after] == '.');
    ++words;
    capitals += IsCapital(At(word, 0));
  });
  if (total.reading.length == 0) return Scored{};
  // Initials or an abbreviation («А.С.», «т.п.», «e.g.») are one doubtful word, not several
  // letters.
  if (initials && words > 1 && (capitals == 0 || capitals == words))
    total.score = kDoubtfulWord, total.reading.strength = 1;
  return total;
}

// The same, inlined where a reading is weighed: most readings are one word of letters.
[[gnu::always_inline]] inline Scored Score(Language language, const Spelling& spelling) {
  if (!spelling.letters || spelling.text.empty()) return ScoreWords(language, spelling);
  // One word: no initials.
  Scored one;
  one.score = WordScore(language, spelling, one.reading.strength);
  one.reading.length = spelling.text.size();
  return one;
}

// The token read in the other layout: what it gives, and where the word in it lies.
struct Candidate {
  Spelling mapped;
  std::size_t begin = 0, end = 0;
  Reading reading;
  float score = kNoWords;  // of the word
  Language meant;
  // Letters typed that give punctuation outside a word no dictionary backs fully («Элкшяяду»
  // for «"krizzle»): a reading less likely.
  bool unbacked = false;
  // Only punctuation comes of it, from letters typed («ююю» for «...»).
  bool punctuation = false;
  Spelling word() const { return mapped.Sub(begin, end - begin); }
};

// What a key typed in one layout gives in the other, as one load a byte in the sweep that reads
// a token in the other layout: the byte it gives, folded, and how the reading treats it.
enum KeyFlags : std::uint8_t {
  kGivesLetter = 1,  // a letter of the other layout's language
  kTypedLetter = 2,  // a letter of the typed layout's language
};
struct Key {
  unsigned char gives, folded;
  std::uint8_t flags;
  // A typed letter that gives punctuation makes the word beside it need this strength: 1 for a
  // sentence's marks («.», «,», «;», «:»), else 2.
  std::uint8_t lost;
};
std::array<Key, 256> BuildKeys(Language typed) {
  const Language meant = Other(typed);
  const auto& keys = typed == Language::kEnglish ? keyboard_keys::kRussianFromLatin
                                                 : keyboard_keys::kLatinFromRussian;
  std::array<Key, 256> table{};
  for (int b = 0; b < 256; ++b) {
    const unsigned char gives = keys[b];
    const bool sentence_mark = std::string_view(".,;:").find(gives) != std::string_view::npos;
    table[b] = {gives, layout_words::kFold[gives],
                static_cast<std::uint8_t>((IsLetter(meant, gives) ? kGivesLetter : 0) |
                                          (IsLetter(typed, b) ? kTypedLetter : 0)),
                static_cast<std::uint8_t>(sentence_mark ? 1 : 2)};
  }
  return table;
}
// Built when the library loads, from the keyboards' tables, which are constant.
const std::array<Key, 256> kKeys[2] = {BuildKeys(Language::kRussian),
                                       BuildKeys(Language::kEnglish)};

// The token read in the other layout, with the split between the word and the punctuation
// around it that the dictionaries like best. What its keys give is written to mapped, and
// folded to folded, which must have room for the token, and c.mapped views them there. end is 0
// when no letters come of it.
Candidate InOtherLayout(Language typed, std::string_view token, char* mapped, char* folded) {
  Candidate c;
  c.meant = typed == Language::kEnglish ? Language::kRussian : Language::kEnglish;
  const std::array<Key, 256>& keys = kKeys[static_cast<int>(typed)];
  c.mapped = {std::string_view(mapped, token.size()), std::string_view(folded, token.size())};
  auto gives_letter = [&](std::size_t i) { return IsLetter(c.meant, At(c.mapped.text, i)); };

  // Every letter typed that gives a letter belongs to the word; characters that are no letter
  // as typed but give one (a «,» for «б») may join it at either end. Letters typed that give
  // punctuation outside the word («Руддщб» for «Hello,»): the word should then be one a
  // dictionary backs, fully unless that punctuation is a sentence's («.», «,», «;», «:»),
  // or «МБ» would read as «V<».
  // The least strength a word with letters lost around it needs, in one pass: that of the
  // letters lost before the word's first letter, and of those since its latest.
  std::size_t lo = token.size(), hi = 0;
  bool letters_typed = false;
  int lost_before = 0, lost_since = 0;
  // Whether a byte that gives no letter lies between the word's first and last letters: the
  // bytes joined at either end give letters, so every split's word is then letters only or none
  // is.
  std::size_t last_gap = 0;
  bool inner_gap = false;
  for (std::size_t i = 0; i < token.size(); ++i) {
    const Key key = keys[At(token, i)];
    mapped[i] = static_cast<char>(key.gives);
    folded[i] = static_cast<char>(key.folded);
    const bool letter = key.flags & kGivesLetter;
    if (!letter) last_gap = i;
    if (!(key.flags & kTypedLetter)) continue;
    letters_typed = true;
    if (letter) {
      if (lo > i)
        lo = i, lost_before = lost_since;
      else
        inner_gap |= last_gap > lo;
      hi = i + 1;
      lost_since = 0;
      continue;
    }
    lost_since = std::max<int>(lost_since, key.lost);
  }
  if (lo >= hi) {
    c.punctuation = letters_typed;
    return c;
  }
  const int lost_strength = std::max(lost_before, lost_since);
  std::size_t lo_min = lo, hi_max = hi;
  while (lo_min > 0 && lo - lo_min < kMaxJoined && gives_letter(lo_min - 1)) --lo_min;
  while (hi_max < token.size() && hi_max - hi < kMaxJoined && gives_letter(hi_max)) ++hi_max;

  // The best split: the firmest dictionary backing, then the longest word (a key that gives a
  // letter was more likely typed for it), then the likeliest letters.
  bool found = false;
  float best_letters = 0;
  for (std::size_t begin = lo_min; begin <= lo; ++begin)
    for (std::size_t end = hi; end <= hi_max; ++end) {
      Spelling word = c.mapped.Sub(begin, end - begin);
      word.letters = !inner_gap;
      const Scored scored = Score(c.meant, word);
      const Reading& r = scored.reading;
      const auto rank = std::tuple(r.strength >= lost_strength, r.strength, r.length);
      const auto best_rank = std::tuple(!c.unbacked, c.reading.strength, c.reading.length);
      if (found && rank < best_rank) continue;
      if (found && rank == best_rank) {
        if (lo_min == lo && hi_max == hi) continue;
        if (best_letters == 0) best_letters = Letters(c.meant, c.word());
        const float letters = Letters(c.meant, word);
        if (letters <= best_letters) continue;
        best_letters = letters;
      } else {
        best_letters = 0;
      }
      found = true;
      c.reading = r;
      c.score = scored.score;
      c.unbacked = r.strength < lost_strength;
      c.begin = begin;
      c.end = end;
    }
  return c;
}

// Makes text, what the token's keys give, the token as the user meant it: the word as its keys
// give it, the punctuation around it as meant.
void Mean(Language typed, std::string_view token, const Candidate& c, bool at_message_end,
          char* text) {
  auto mean = [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i)
      if (!IsLetter(typed, At(token, i)))
        text[i] = MeantPunctuation(typed, At(token, i), at_message_end);
  };
  // The word's own bytes stand as its keys give them: only those around it are read.
  mean(0, c.begin);
  mean(c.end, token.size());
}

// What may open a token before a word or an option: brackets and quotes («, 0xAB).
bool IsOpening(unsigned char b) {
  return b == '(' || b == '[' || b == '"' || b == '\'' || b == 0xAB;
}

// Letters on both sides of a digit make a name («r2d2», «x86_64»), no word.
bool LettersAroundDigit(std::string_view token) {
  bool letter = false, digit_after_letter = false;
  for (std::size_t i = 0; i < token.size(); ++i) {
    const unsigned char b = At(token, i);
    if (IsAnyLetter(b) && digit_after_letter) return true;
    digit_after_letter |= (kClasses[b] & kDigit) && letter;
    letter |= IsAnyLetter(b);
  }
  return false;
}

// The script of the token's letters (classes: those its bytes have): English for Latin, Russian
// for Russian letters; none when it holds no letters, both scripts or other Cyrillic letters, or
// is a link, an e-mail address or a command's option. Digits may stand beside the letters («12б»
// for «12,», «18-nb» for «18-ти»), not between them.
bool TypedLanguage(std::string_view token, std::uint16_t classes, Language& language) {
  if (classes & kOtherCyrillic) return false;
  const bool latin = classes & kLatin, russian = classes & kRussian;
  if ((classes & kDigit) && LettersAroundDigit(token)) return false;
  bool link_marks = classes & kLinkMark;
  // What a link or an address needs: «://», «@», or «www.» at the start.
  link_marks |= token.size() > 4 && token[3] == '.' && (token[0] | 0x20) == 'w';
  if (latin == russian || (link_marks && IsLinkOrAddress(token))) return false;
  // A command's option («-r», «--force», «(-e)») is no word.
  std::size_t dash = 0;
  while (latin && dash < token.size() && IsOpening(At(token, dash))) ++dash;
  if (latin && token.size() > dash + 1 && token[dash] == '-' &&
      (IsLatinLetter(At(token, dash + 1)) || token[dash + 1] == '-'))
    return false;
  language = latin ? Language::kEnglish : Language::kRussian;
  return true;
}

// QWERTY's keys of «ё», «х», «ъ» where an English word has no use for them: «`» or «~» after a
// letter («to`» for «ещё»), a bracket between letters («hfp]tlftn» for «разъедает»).
enum KeyMark : std::uint8_t { kTick = 1, kBracket = 2 };
constexpr std::array<std::uint8_t, 256> kKeyMarks = [] {
  std::array<std::uint8_t, 256> marks{};
  marks['`'] = marks['~'] = kTick;
  marks['['] = marks[']'] = marks['{'] = marks['}'] = kBracket;
  return marks;
}();
bool HasRussianLetterKey(std::string_view token) {
  for (std::size_t i = 1; i < token.size(); ++i) {
    const std::uint8_t mark = kKeyMarks[At(token, i)];
    if (mark == 0 || !IsLatinLetter(At(token, i - 1))) continue;
    if (mark == kTick || (i + 1 < token.size() && IsLatinLetter(At(token, i + 1)))) return true;
  }
  return false;
}

// A capital followed by a small letter, as a sentence begins («Если», not «LLVM»).
bool StartsWithCapital(std::string_view token) {
  std::size_t i = 0;
  while (i < token.size() && !IsAnyLetter(At(token, i))) ++i;
  return i + 1 < token.size() && IsCapital(At(token, i)) && IsAnyLetter(At(token, i + 1)) &&
         !IsCapital(At(token, i + 1));
}

bool EndsSentence(std::string_view s) {
  return !s.empty() && (s.back() == '.' || s.back() == '!' || s.back() == '?');
}
// After a colon or a semicolon a capital may begin a sentence too («Note: A file»), as after a
// heading in capitals («ОПИСАНИЕ В»).
bool EndsClause(std::string_view s) {
  return !s.empty() && (s.back() == ':' || s.back() == ';');
}
// What may follow in small letters only if it is no word: after a sentence or a clause, not
// after an ellipsis («Свобода... в железе»).
bool EndsSentenceOrClause(std::string_view s) {
  if (s.empty()) return false;
  switch (s.back()) {
    case '!':
    case '?':
    case ':':
    case ';':
      return true;
    case '.':
      return s.size() < 2 || s[s.size() - 2] != '.';
    default:
      return false;
  }
}

// A token's two readings weighed: as typed and in the other layout, in the language of each.
struct Judgement {
  Language typed;
  float as_typed, other;
  bool ends_sentence;  // as typed or as read in the other layout
  bool opens;          // ends a clause, or is a heading in capitals
  bool begins[2];      // each reading ends a sentence or a clause
  int capitals;        // letters as typed, when they are all capitals; else 0
  // One letter between brackets («(b)», «(-r)» aside): a list's item or an option's name.
  bool bracketed;
  // Each reading is a single letter (English «I» aside), which may be a letter's name.
  bool letter[2];
};

// A reading of one letter, but the English word «I», may name the letter.
bool IsLetterName(Language language, std::string_view s, const Reading& reading) {
  if (reading.length != 1) return false;
  if (language == Language::kRussian) return true;
  return s.find_first_of("Ii") == std::string_view::npos;
}

// The token's one letter stands between brackets: «(b)», «[r],».
bool IsBracketed(Language language, std::string_view token) {
  const std::size_t at =
      std::find_if(token.begin(), token.end(), [&](char c) { return IsLetter(language, c); }) -
      token.begin();
  return at > 0 && at + 1 < token.size() && (token[at - 1] == '(' || token[at - 1] == '[') &&
         (token[at + 1] == ')' || token[at + 1] == ']');
}

int Capitals(Language language, std::string_view token) {
  int letters = 0;
  for (std::size_t i = 0; i < token.size(); ++i)
    if (IsLetter(language, At(token, i))) {
      if (!IsCapital(At(token, i))) return 0;
      ++letters;
    }
  return letters;
}

// The judgement of the token (classes: those any of its bytes has; every: those all of them
// have); false when it has none (no letters of one script only, digits, a link, an e-mail
// address, an emoticon, nothing that the other layout makes letters of). The token's reading in
// the other layout is written to reading, and folded to folded_reading (room for the token
// each), when it may win.
bool JudgeToken(Spelling spelt, std::uint16_t classes, std::uint16_t every, bool at_message_end,
                char* reading, char* folded_reading, Judgement& j) {
  const std::string_view token = spelt.text;
  if (!TypedLanguage(token, classes, j.typed) || IsEmoticon(token)) return false;
  spelt.letters = every & (j.typed == Language::kRussian ? kRussian : kLatin);
  const Scored scored = Score(j.typed, spelt);
  const Reading& typed = scored.reading;
  j.as_typed = scored.score -
               (j.typed == Language::kEnglish && (classes & kKeyMark) && HasRussianLetterKey(token)
                    ? kUnbacked
                    : 0);
  j.ends_sentence = EndsSentence(token);
  j.capitals = Capitals(j.typed, token);
  j.opens = EndsClause(token) || j.capitals > 1;
  j.begins[0] = EndsSentenceOrClause(token);
  j.begins[1] = j.begins[0];
  j.letter[0] = IsLetterName(j.typed, token, typed);
  j.letter[1] = false;
  j.bracketed = typed.length == 1 && IsBracketed(j.typed, token);
  // A long word of its own dictionary stays whatever its keys give in the other layout: no word
  // that long is a word of both languages.
  if (typed.strength == 2 && typed.length >= kLongWord) {
    j.other = -std::numeric_limits<float>::infinity();
    return true;
  }
  const Candidate other = InOtherLayout(j.typed, token, reading, folded_reading);
  if (other.end == 0 && !other.punctuation) return false;
  j.other = other.punctuation ? kPunctuationOnly : other.score - (other.unbacked ? kUnbacked : 0);
  // A dictionary's word as typed changes only when the other reading is clearly likelier; a
  // word that no dictionary knows either way (a program's name, «chfn») less readily, its
  // letters counting up to kLetterCap for the other reading.
  if (typed.strength == 2) j.other -= kOwnWordBias;
  if (typed.strength == 0 && other.reading.strength == 0)
    j.other = j.as_typed + std::min(j.other - j.as_typed, kLetterCap) - kUnknownBothWays;
  // Latin capitals as typed are an abbreviation («FHS», «C»), in text of either language,
  // unless the other reading is a word that people use; Cyrillic ones are one in Russian text
  // only, which the neighbours tell («ЙЩЕВЖ Ерфе» is «QOTD: That»).
  if (j.capitals > 1 && j.typed == Language::kEnglish &&
      (other.reading.strength < 2 || other.score <= kUnseenWord))
    j.other -= kAbbreviation;
  j.letter[1] = !other.punctuation && IsLetterName(other.meant, other.word().text, other.reading);
  Mean(j.typed, token, other, at_message_end, reading);
  j.ends_sentence |= EndsSentence(std::string_view(reading, token.size()));
  j.opens |= EndsClause(std::string_view(reading, token.size()));
  j.begins[1] = EndsSentenceOrClause(std::string_view(reading, token.size()));
  return true;
}

// The cost of going from one word to the next, the language changing or not, the word being
// typed wrong (the language meant not the layout's) changing or not, and the next one wrong.
float Transition(bool language_changes, bool wrong_changes, bool wrong) {
  if (language_changes)
    return kLanguageSwitch + (wrong_changes ? kForgotToSwitch : 0) +
           (!wrong_changes && wrong ? kAccidentalSwitch : 0);
  if (!wrong_changes) return 0;
  return wrong ? kAccidentalSwitch : kSwitchedBack;
}

// The whitespace-separated tokens of the message, in turn: visit(begin, end, any, every), the
// classes that any of the token's bytes has and those that every one has, found in the sweep
// that finds its end.
template <typename Visit>
void ForEachToken(std::string_view message, Visit visit) {
  for (std::size_t i = 0; i < message.size();) {
    if (IsSpace(At(message, i))) {
      ++i;
      continue;
    }
    std::uint16_t any = 0, every = 0xFFFF;
    std::size_t end = i;
    for (; end < message.size(); ++end) {
      const std::uint16_t c = kClasses[At(message, end)];
      if (c & kSpace) break;
      any |= c;
      every &= c;
    }
    visit(i, end, any, every);
    i = end;
  }
}

// What the walk keeps of each token, one byte: whether it was judged, and for each of its two
// readings which reading of the judged token before leads to it best.
enum TokenBits : std::uint8_t {
  kJudged = 1,
  kFromOtherToTyped = 2,  // the best way to the reading as typed comes from the other one
  kFromOtherToOther = 4,
  kTypedRussian = 8,   // a judged token typed on ЙЦУКЕН
  kAfterRussian = 16,  // a token not judged, after a judged one typed on ЙЦУКЕН
  // What the walk back found: the judged token takes its other reading; the token not judged
  // was typed on ЙЦУКЕН for English.
  kTakesOther = 32,
  kOnRussianKeys = 64,
};

// A token that was not judged, typed on ЙЦУКЕН for English: it holds what only that keyboard
// gives, Russian letters («ЬшП-25б» for «MiG-25,», «2ю4» for «2.4») or «№» («№3» for «#3»),
// and no Latin ones. Written to text as QWERTY's keys give it. Digits and punctuation of both
// keyboards («1.2», «...») are taken as meant.
bool TypedOnRussianKeys(std::string_view token, char* text) {
  bool only_there = false;
  for (std::size_t i = 0; i < token.size(); ++i) {
    const unsigned char b = At(token, i);
    if (kClasses[b] & (kLatin | kOtherCyrillic)) return false;
    only_there |= IsRussianLetter(b) || b == 0xB9;
  }
  if (!only_there) return false;
  for (std::size_t i = 0; i < token.size(); ++i)
    text[i] = static_cast<char>(keyboard_keys::kLatinFromRussian[At(token, i)]);
  return true;
}

}  // namespace

// The message is read as a chain of tokens, each typed in one of the two layouts: the likeliest
// chain (Viterbi's walk) weighs each token's readings by how often people use them, against
// the cost of switching layout or language between tokens, less between sentences. So a short
// word that both layouts make a word of follows its neighbours and its message, and a word
// typed right changes only when its other reading is clearly likelier there. Memory: the
// message folded and its readings as keyed and folded, each as long as the message, and one
// byte a token, beside the result.
std::string Repair(std::string_view message) {
  std::size_t last_letter = message.size();
  while (last_letter > 0 && !IsAnyLetter(At(message, last_letter - 1))) --last_letter;
  std::vector<std::uint8_t> bits;  // one a token, at most one for two bytes
  bits.reserve(message.size() / 2 + 1);

  // Forward: the best score of each reading of the latest judged token. The message is folded
  // once; each token's reading in the other layout is kept in its place in readings, and folded
  // in folded_readings.
  std::string buffers(3 * message.size(), '\0');
  char* const readings = buffers.data();
  char* const folded_readings = readings + message.size();
  const Spelling spelling = Fold(message, folded_readings + message.size());
  float best[2] = {0, 0};
  Language language[2] = {};
  bool first = true, boundary = false, opens = false;
  bool begins[2] = {false, false};  // a sentence or clause begins after each reading
  ForEachToken(
      message, [&](std::size_t begin, std::size_t end, std::uint16_t classes, std::uint16_t every) {
        const std::string_view token = message.substr(begin, end - begin);
        Judgement j;
        const bool capital = StartsWithCapital(token);
        bits.push_back(0);
        if (!JudgeToken(spelling.Sub(begin, end - begin), classes, every, end >= last_letter,
                        readings + begin, folded_readings + begin, j)) {
          if (!first && language[0] == Language::kRussian) bits.back() = kAfterRussian;
          boundary |= capital || EndsSentence(token);
          opens = EndsClause(token);
          begins[0] = begins[1] = EndsSentenceOrClause(token);
          return;
        }
        boundary |= capital;
        const Language meant[2] = {j.typed, Other(j.typed)};
        // A single letter names a letter, in either reading, between brackets («(b)»), as a capital
        // inside a sentence («C», «R») or in small letters where a sentence begins («c текущий
        // каталог»): its neighbours say which. Elsewhere it may be a word («b» for «и»). Where a
        // sentence begins depends on how the token before was read («ghbdtn?» is «привет,»), so a
        // small letter's reading is weighed for each way to it.
        const bool letter_name =
            j.bracketed || (!first && j.capitals == 1 && j.letter[0] && !boundary && !opens);
        const bool small_letter = !first && j.capitals == 0 && j.letter[0];
        float score[2] = {j.as_typed, j.other}, name[2] = {score[0], score[1]};
        for (int o = 0; o < 2; ++o)
          if (j.letter[o])
            name[o] = meant[o] == Language::kEnglish ? kLetterName : kRussianLetterName;
        if (letter_name) score[0] = name[0], score[1] = name[1];
        float next[2];
        for (int o = 0; o < 2; ++o) {
          if (first) {
            next[o] = score[o] - (o == 1 ? kWrongLayoutAtStart : 0) -
                      (meant[o] == Language::kEnglish ? kEnglishAtStart : 0);
            continue;
          }
          const float scale = boundary ? kAcrossSentences : 1;
          float from[2];
          for (int p = 0; p < 2; ++p)
            from[p] = best[p] - scale * Transition(language[p] != meant[o], p != o, o == 1) +
                      (small_letter && begins[p] ? name[o] : score[o]);
          next[o] = std::max(from[0], from[1]);
          if (from[1] > from[0]) bits.back() |= o == 0 ? kFromOtherToTyped : kFromOtherToOther;
        }
        bits.back() |= kJudged | (j.typed == Language::kRussian ? kTypedRussian : 0);
        best[0] = next[0], best[1] = next[1];
        language[0] = meant[0], language[1] = meant[1];
        first = false;
        boundary = j.ends_sentence;
        opens = j.opens;
        begins[0] = j.begins[0], begins[1] = j.begins[1];
      });

  // Backward over the tokens' bits: the reading each judged token takes on the likeliest chain.
  // A token that was not judged, between judged ones that were both typed on ЙЦУКЕН for
  // English, was typed there too. Walking back, other is the reading of the judged token
  // before, next that of the one after.
  bool other = best[1] > best[0];
  bool next = false;  // the judged token after takes the other reading, typed on ЙЦУКЕН
  bool changes = false;
  for (std::size_t t = bits.size(); t-- > 0;) {
    if (bits[t] & kJudged) {
      if (other) bits[t] |= kTakesOther, changes = true;
      next = other && (bits[t] & kTypedRussian);
      other = bits[t] & (other ? kFromOtherToOther : kFromOtherToTyped);
    } else if (next && other && (bits[t] & kAfterRussian)) {
      bits[t] |= kOnRussianKeys, changes = true;
    }
  }
  // A reading is as long as its token: the repaired message is the message with the readings of
  // the tokens that change copied over them. Most messages keep every token, and are not read
  // again.
  std::string repaired(message);
  if (!changes) return repaired;
  std::size_t t = 0;
  ForEachToken(message, [&](std::size_t begin, std::size_t end, std::uint16_t, std::uint16_t) {
    const std::uint8_t token = bits[t++];
    if (token & kTakesOther)
      std::memcpy(repaired.data() + begin, readings + begin, end - begin);
    else if (token & kOnRussianKeys)
      TypedOnRussianKeys(message.substr(begin, end - begin), repaired.data() + begin);
  });
  return repaired;
}

}  // namespace layout_repair

Text vText::FixLayout(const Text& text) {
  return Text(layout_repair::Repair(text.view()));
}

}  // namespace lexomat
