// FixLayout: each word is read twice, as it stands and as its keys give in the other keyboard
// layout, and each reading is weighed by the dictionaries (a word of its language, a name, an
// abbreviation or none) and by the letter statistics. A word changes when the other reading is
// clearly better; a word that both readings explain («b» and «и», «herb» and «руки») follows
// its nearest clearly judged neighbours, and stays when there are none.
#include "toolkit/layout_repair.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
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

// Weights of the judgement, in units of the letter statistics (nats a letter). A dictionary's
// word outweighs any difference in letters; a word its own dictionary holds keeps a bias; a
// judgement of at least kConfident stands on its own and guides the doubtful words nearby,
// with up to kContext.
constexpr float kDictionaryStep = 4;
constexpr float kOwnWordBias = 2;
constexpr float kLetterMargin = 1.2f;
// Letter statistics say little about words of up to three letters («xz», «BPF»).
constexpr std::size_t kShortWord = 3;
constexpr float kShortWordMargin = 1.5f;
constexpr float kLetterCap = 4;
constexpr float kConfident = 3;
constexpr float kContext = 3;
// Neighbours sway a word that no dictionary backs either way less: identifiers such as
// «ICMP_REDIRECT» inside a sentence typed in the wrong layout stay.
constexpr float kContextUnknown = 0.5f;
// A neighbour across a sentence's end counts this much: layouts are switched between sentences.
constexpr float kAcrossSentences = 0.2f;
// The statistics of a reading without letters.
constexpr float kNoWord = -8;
// How many characters that are no letter as typed but give one may join a word at each end.
constexpr std::size_t kMaxJoined = 3;
// Words this long are never words of both languages.
constexpr std::size_t kLongWord = 6;

unsigned char At(std::string_view s, std::size_t i) {
  return static_cast<unsigned char>(s[i]);
}
// What each byte is, as bits of one table, since every byte of a message is asked.
enum ByteClass : std::uint8_t {
  kLatin = 1,
  kRussian = 2,
  kOtherCyrillic = 4,  // ї, ў, ђ …: no ЙЦУКЕН key gives them
  kDigit = 8,
  kSpace = 16,
};
constexpr std::array<std::uint8_t, 256> kClasses = [] {
  std::array<std::uint8_t, 256> classes{};
  for (int b = 'a'; b <= 'z'; ++b) classes[b] = classes[b - 32] = kLatin;
  for (int b = 0xC0; b <= 0xFF; ++b) classes[b] = kRussian;
  classes[0xA8] = classes[0xB8] = kRussian;
  for (int b : {0x80, 0x81, 0x83, 0x8A, 0x8C, 0x8D, 0x8E, 0x8F, 0x90, 0x9A, 0x9C, 0x9D, 0x9E, 0x9F,
                0xA1, 0xA2, 0xA3, 0xA5, 0xAA, 0xAF, 0xB2, 0xB3, 0xB4, 0xBA, 0xBC, 0xBD, 0xBE, 0xBF})
    classes[b] = kOtherCyrillic;
  for (int b = '0'; b <= '9'; ++b) classes[b] = kDigit;
  for (int b : {0x20, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0xA0}) classes[b] = kSpace;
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
// A character that may stand inside a word between letters: a hyphen, in English apostrophes.
bool IsInnerMark(Language language, unsigned char b) {
  return b == '-' || (language == Language::kEnglish && (b == '\'' || b == 0x92));
}
bool IsWordByte(Language language, unsigned char b) {
  return IsLetter(language, b) || IsInnerMark(language, b);
}

// The one-letter words; the dictionaries' other single letters (Russian «г.», «т.», English
// «c», «b») are mostly abbreviations and initials, and back a reading weakly.
bool IsOneLetterWord(unsigned char folded) {
  constexpr std::string_view kWords = "ai\xE0\xE2\xE8\xEA\xEE\xF1\xF3\xFF";  // a i а в и к о с у я
  return kWords.find(static_cast<char>(folded)) != std::string_view::npos;
}

// How firmly a dictionary's form backs the word as written: 2 a word, 1 a doubtful match (a
// short name or an abbreviation written in small letters, «nt» for «NT»), 0 none. A single
// letter is 2 or 1 by itself, whichever dictionary lists it.
int Strength(Form form, std::string_view word, std::string_view folded) {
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

// The word folded for the dictionaries, in buffer when it fits (words mostly do).
class Folded {
 public:
  explicit Folded(std::string_view word) {
    char* out = word.size() <= sizeof buffer_ ? buffer_ : (long_.resize(word.size()), long_.data());
    for (std::size_t i = 0; i < word.size(); ++i)
      out[i] = static_cast<char>(layout_words::kFold[At(word, i)]);
    view_ = std::string_view(out, word.size());
  }
  std::string_view view() const { return view_; }

 private:
  char buffer_[48];
  std::string long_;
  std::string_view view_;
};

// One word of the language (letters at both ends, inner marks between) weighed; a hyphenated
// one that no dictionary holds whole counts as its weakest part.
int WordStrength(Language language, std::string_view word) {
  const Folded folded(word);
  const std::string_view f = folded.view();
  const int strength = Strength(layout_dictionary::Find(language, f), word, f);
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
void ForEachWord(Language language, std::string_view s, Visit visit) {
  for (std::size_t i = 0; i < s.size();) {
    while (i < s.size() && !IsLetter(language, At(s, i))) ++i;
    std::size_t end = i;
    while (end < s.size() && IsWordByte(language, At(s, end))) ++end;
    std::size_t last = end;
    while (last > i && !IsLetter(language, At(s, last - 1))) --last;
    if (last > i) visit(s.substr(i, last - i));
    i = end;
  }
}

// The words of s weighed together: the weakest one's strength, their length. Reading{} for
// none.
Reading Weigh(Language language, std::string_view s) {
  Reading total{2, 0};
  ForEachWord(language, s, [&](std::string_view word) {
    total.strength = std::min(total.strength, WordStrength(language, word));
    total.length += word.size();
  });
  return total.length == 0 ? Reading{} : total;
}

// The mean letter statistics of the words of s; kNoWord for none.
float Letters(Language language, std::string_view s) {
  float sum = 0;
  std::size_t length = 0;
  ForEachWord(language, s, [&](std::string_view word) {
    sum += layout_dictionary::Plausibility(language, Folded(word).view()) *
           static_cast<float>(word.size());
    length += word.size();
  });
  return length == 0 ? kNoWord : sum / static_cast<float>(length);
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
  if (token.size() < 2 || std::string_view(":;=8xX").find(token[0]) == std::string_view::npos)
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
// is better without that letter. The key of «?» and «,» (which the two layouts swap) gives «?»
// at the message's end and «,» inside it; the digit row's shifted keys give the other layout's.
char MeantPunctuation(Language typed, unsigned char c, bool at_message_end) {
  if (typed == Language::kEnglish) {
    const auto meant = keyboard_keys::kRussianFromLatin[c];
    if (IsRussianLetter(meant)) return static_cast<char>(c);
    if (c == '?') return at_message_end ? '?' : ',';
    return static_cast<char>(meant);
  }
  if (c == ',') return at_message_end ? '?' : ',';
  if (c == 0xB9) return '#';  // №
  return static_cast<char>(c);
}

// The token read in the other layout: what it gives, and where the word in it lies.
struct Candidate {
  std::string_view mapped;
  std::size_t begin = 0, end = 0;
  Reading reading;
  Language meant;
  std::string_view word() const { return mapped.substr(begin, end - begin); }
};

// The token read in the other layout, with the split between the word and the punctuation
// around it that the dictionaries like best. What its keys give is appended to buffer, which
// must have room for it, and mapped views it there. end is 0 when no letters come of it.
Candidate InOtherLayout(Language typed, std::string_view token, std::string& buffer) {
  Candidate c;
  c.meant = typed == Language::kEnglish ? Language::kRussian : Language::kEnglish;
  const auto& keys = typed == Language::kEnglish ? keyboard_keys::kRussianFromLatin
                                                 : keyboard_keys::kLatinFromRussian;
  const std::size_t at = buffer.size();
  buffer.resize(at + token.size());
  char* mapped = buffer.data() + at;
  c.mapped = std::string_view(mapped, token.size());
  auto gives_letter = [&](std::size_t i) { return IsLetter(c.meant, At(c.mapped, i)); };

  // Every letter typed that gives a letter belongs to the word; characters that are no letter
  // as typed but give one (a «,» for «б») may join it at either end. Letters typed that give
  // punctuation outside the word («Руддщб» for «Hello,»): the word must then be one a
  // dictionary backs, fully unless that punctuation is a sentence's («.», «,», «;», «:»),
  // or «МБ» would read as «V<».
  std::size_t lo = token.size(), hi = 0;
  for (std::size_t i = 0; i < token.size(); ++i) {
    const unsigned char typed_byte = At(token, i), gives = keys[typed_byte];
    mapped[i] = static_cast<char>(gives);
    if (IsLetter(typed, typed_byte) && IsLetter(c.meant, gives)) {
      lo = std::min(lo, i);
      hi = i + 1;
    }
  }
  if (lo >= hi) return c;
  int lost_strength = 0;  // the least strength a word with letters lost around it needs
  for (std::size_t i = 0; i < token.size(); ++i) {
    if ((i >= lo && i < hi) || !IsLetter(typed, At(token, i))) continue;
    const bool sentence_mark = std::string_view(".,;:").find(mapped[i]) != std::string_view::npos;
    lost_strength = std::max(lost_strength, sentence_mark ? 1 : 2);
  }
  std::size_t lo_min = lo, hi_max = hi;
  while (lo_min > 0 && lo - lo_min < kMaxJoined && gives_letter(lo_min - 1)) --lo_min;
  while (hi_max < token.size() && hi_max - hi < kMaxJoined && gives_letter(hi_max)) ++hi_max;

  // The best split: the firmest dictionary backing, then the longest word (a key that gives a
  // letter was more likely typed for it), then the likeliest letters.
  bool found = false;
  float best_letters = 0;
  for (std::size_t begin = lo_min; begin <= lo; ++begin)
    for (std::size_t end = hi; end <= hi_max; ++end) {
      const std::string_view word = c.mapped.substr(begin, end - begin);
      const Reading r = Weigh(c.meant, word);
      if (r.strength < lost_strength) continue;
      const auto rank = std::pair(r.strength, r.length);
      const auto best_rank = std::pair(c.reading.strength, c.reading.length);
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
      c.begin = begin;
      c.end = end;
    }
  return c;
}

// Makes text, what the token's keys give, the token as the user meant it: the word as its keys
// give it, the punctuation around it as meant.
void Mean(Language typed, std::string_view token, const Candidate& c, bool at_message_end,
          char* text) {
  for (std::size_t i = 0; i < token.size(); ++i)
    if ((i < c.begin || i >= c.end) && !IsLetter(typed, At(token, i)))
      text[i] = MeantPunctuation(typed, At(token, i), at_message_end);
}

// The script of the token's letters: English for Latin, Russian for Russian letters; none when
// it holds no letters, both scripts, other Cyrillic letters or digits, or is a link or an
// e-mail address.
bool TypedLanguage(std::string_view token, Language& language) {
  bool latin = false, russian = false, link_marks = false;
  for (std::size_t i = 0; i < token.size(); ++i) {
    const unsigned char b = At(token, i);
    if (kClasses[b] & (kDigit | kOtherCyrillic)) return false;
    latin |= IsLatinLetter(b);
    russian |= IsRussianLetter(b);
    link_marks |= b == ':' || b == '@' || b == '.';
  }
  if (latin == russian || (link_marks && IsLinkOrAddress(token))) return false;
  language = latin ? Language::kEnglish : Language::kRussian;
  return true;
}

// Positive when the other reading is the likelier. When dictionaries back both readings
// («b» and «и», «herb» and «руки») the word alone never decides: its neighbours do, and without
// them it stays. letters() gives the difference of the letter statistics, asked for only when
// the dictionaries leave the judgement open.
struct Weight {
  float evidence = 0, sway = 0;
};

template <typename LetterDifference>
Weight Weighed(const Reading& typed, const Reading& other, LetterDifference letters) {
  Weight j;
  j.sway = kContext;
  if (typed.strength > 0 && other.strength > 0) {
    const float evidence = 2.0f * static_cast<float>(other.strength - typed.strength) +
                           std::clamp(letters(), -1.0f, 1.0f) - 1;
    j.evidence = std::clamp(evidence, -kConfident + 0.5f, kConfident - 0.5f);
    return j;
  }
  j.evidence = kDictionaryStep * static_cast<float>(other.strength - typed.strength);
  if (typed.strength == 2) j.evidence -= kOwnWordBias;
  // A word of one dictionary read as none of the other's is judged whatever its letters.
  if (std::abs(j.evidence) >= kConfident + kLetterCap) return j;
  j.evidence += std::clamp(letters(), -kLetterCap, kLetterCap);
  if (typed.strength == 0 && other.strength == 0) {
    j.evidence -= kLetterMargin + (other.length <= kShortWord ? kShortWordMargin : 0);
    j.sway = kContextUnknown;
  }
  return j;
}

// A word's judgement within a message. What it reads as in the other layout, as long as the
// word, lies in the message's buffer of readings at reading (npos when it stays whatever its
// neighbours say).
struct Word {
  std::size_t begin, end;
  Weight weight;
  std::size_t reading;
  bool ends_sentence;  // as typed or as read in the other layout
};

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

// The sign of the clearly judged words next to word i, the nearer counting more, one across a
// sentence's end less: from -1 (they stay) to +1 (they change); 0 with none.
float Neighbours(const std::vector<Word>& words, const std::vector<int>& previous_confident,
                 const std::vector<int>& next_confident, int i) {
  float sum = 0, weight = 0;
  for (const int k : {previous_confident[i], next_confident[i]}) {
    if (k < 0) continue;
    float w = 1.0f / static_cast<float>(std::abs(k - i));
    const Word& before = words[k < i ? i - 1 : i];
    if (before.ends_sentence) w *= kAcrossSentences;
    sum += words[k].weight.evidence > 0 ? w : -w;
    weight += w;
  }
  return weight > 0 ? sum / weight : 0;
}

}  // namespace

namespace {

// The judgement of the word; false when it has none. Its reading in the other layout is
// appended to readings at w.reading, unless with only_changes the word stays whatever its
// neighbours say. readings must have room for the word.
bool JudgeInto(std::string_view word, bool at_message_end, bool only_changes, std::string& readings,
               Word& w) {
  Language typed;
  if (!TypedLanguage(word, typed) || IsEmoticon(word)) return false;
  w.reading = std::string::npos;
  const Reading as_typed = Weigh(typed, word);
  // A long word of its own dictionary stays whatever its keys give in the other layout: no word
  // that long is a word of both languages.
  if (only_changes && as_typed.strength == 2 && as_typed.length >= kLongWord) {
    w.weight = {-kConfident - kLetterCap, 0};
    return true;
  }
  const std::size_t at = readings.size();
  const Candidate other = InOtherLayout(typed, word, readings);
  if (other.end == 0) {
    readings.resize(at);
    return false;
  }
  // Letter statistics say nothing of a single letter.
  w.weight = Weighed(as_typed, other.reading, [&] {
    if (as_typed.length <= 1 && other.reading.length <= 1) return 0.0f;
    return Letters(other.meant, other.word()) - Letters(typed, word);
  });
  if (only_changes && w.weight.evidence <= -kConfident) {
    readings.resize(at);
    return true;
  }
  Mean(typed, word, other, at_message_end, readings.data() + at);
  w.reading = at;
  return true;
}

}  // namespace

Judgement Judge(std::string_view word, bool at_message_end) {
  std::string readings;
  readings.reserve(word.size());
  Word w{};
  if (!JudgeInto(word, at_message_end, false, readings, w)) return {};
  return {readings, w.weight.evidence, w.weight.sway};
}

std::string Repair(std::string_view message) {
  std::size_t last_letter = message.size();
  while (last_letter > 0 && !IsAnyLetter(At(message, last_letter - 1))) --last_letter;

  std::vector<Word> words;
  words.reserve(message.size() / 2 + 1);  // words and the spaces between them take a byte each
  std::string readings;
  readings.reserve(message.size());
  for (std::size_t i = 0; i < message.size();) {
    if (IsSpace(At(message, i))) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < message.size() && !IsSpace(At(message, end))) ++end;
    const std::string_view token = message.substr(i, end - i);
    Word w{i, end, {}, std::string::npos, false};
    if (JudgeInto(token, end >= last_letter, true, readings, w)) {
      w.ends_sentence = EndsSentence(token) ||
                        (w.reading != std::string::npos &&
                         EndsSentence(std::string_view(readings).substr(w.reading, token.size())));
      // A capital begins a sentence even where the one before ends without a full stop.
      if (!words.empty() && StartsWithCapital(token)) words.back().ends_sentence = true;
      words.push_back(w);
    }
    i = end;
  }

  const int n = static_cast<int>(words.size());
  auto confident = [&](int k) { return std::abs(words[k].weight.evidence) >= kConfident; };
  std::vector<int> previous_confident(n, -1), next_confident(n, -1);
  for (int k = 1; k < n; ++k)
    previous_confident[k] = confident(k - 1) ? k - 1 : previous_confident[k - 1];
  for (int k = n - 2; k >= 0; --k)
    next_confident[k] = confident(k + 1) ? k + 1 : next_confident[k + 1];

  // The share of each sentence's clearly judged words that change, from -1 (none) to +1 (all):
  // a doubtful word follows its sentence as much as its next neighbours.
  std::vector<float> sentence_sign(n, 0);
  for (int first = 0; first < n;) {
    int last = first;
    while (last + 1 < n && !words[last].ends_sentence) ++last;
    int changing = 0, judged = 0;
    for (int k = first; k <= last; ++k)
      if (confident(k)) {
        ++judged;
        changing += words[k].weight.evidence > 0;
      }
    if (judged > 0)
      std::fill(sentence_sign.begin() + first, sentence_sign.begin() + last + 1,
                2.0f * static_cast<float>(changing) / static_cast<float>(judged) - 1);
    first = last + 1;
  }

  // A reading is as long as its word: the repaired message is the message with the readings of
  // the words that change copied over them.
  std::string repaired(message);
  for (int k = 0; k < n; ++k) {
    const Word& w = words[k];
    float evidence = w.weight.evidence;
    if (!confident(k))
      evidence += w.weight.sway *
                  (Neighbours(words, previous_confident, next_confident, k) + sentence_sign[k]) / 2;
    if (evidence > 0)
      repaired.replace(w.begin, w.end - w.begin, readings, w.reading, w.end - w.begin);
  }
  return repaired;
}

}  // namespace layout_repair

Text vText::FixLayout(const Text& text) {
  return Text(layout_repair::Repair(text.view()));
}

}  // namespace lexomat
