// How well FixLayout repairs text typed in the wrong layout, measured on sentences it was not
// built from (scripts/measure-layout makes them from this machine's manual pages and program
// translations): every word of a sentence is typed on the other keyboard, the sentence is
// repaired and compared word by word; the untouched sentences must come back unchanged; and
// messages that mix words typed right and wrong must come back exactly. Then messages typed as
// people type them, every whitespace-separated token with one layout active, punctuation keys
// included, three ways: the whole message in the other layout, a switch of layout in mid-message,
// single tokens here and there. Last, the time a 1 KiB message takes on this text.
//
//   layout_accuracy RUSSIAN_SENTENCES ENGLISH_SENTENCES [FAILURES_FILE]
#include <algorithm>
#include <chrono>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "benchmarks/words.h"
#include "toolkit/cp1251.h"
#include "toolkit/vtext.h"

using namespace lexomat;

namespace {

using measure::Words;

// What a key gives in each layout, written out here once more as the keyboards show it, so the
// measure does not lean on the library's own table.
constexpr std::string_view kQwerty =
    "`qwertyuiop[]asdfghjkl;'zxcvbnm,./~QWERTYUIOP{}ASDFGHJKL:\"ZXCVBNM<>?@#$^&|";
const std::string kJcuken =
    cp1251::FromUtf8("ёйцукенгшщзхъфывапролджэячсмитьбю.ЁЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭЯЧСМИТЬБЮ,\"№;:?/")
        .str();

char Typed(char c, std::string_view from, std::string_view to) {
  const std::size_t at = from.find(c);
  return at == std::string_view::npos ? c : to[at];
}

bool Has(std::string_view s, bool (*test)(unsigned char)) {
  for (char c : s)
    if (test(static_cast<unsigned char>(c))) return true;
  return false;
}
bool Latin(unsigned char b) {
  return (b | 0x20) >= 'a' && (b | 0x20) <= 'z';
}
bool Russian(unsigned char b) {
  return b >= 0xC0 || b == 0xA8 || b == 0xB8;
}
bool Digit(unsigned char b) {
  return b >= '0' && b <= '9';
}

std::string Join(const std::vector<std::string>& words) {
  std::string s;
  for (const auto& w : words) s += (s.empty() ? "" : " ") + w;
  return s;
}

// The word as typed with the other keyboard active: a Russian word on QWERTY, an English one on
// ЙЦУКЕН. Words of the other script, numbers and mixtures are typed as they are.
std::string TypedWrong(const std::string& word, bool russian) {
  if (Has(word, Digit) || Has(word, russian ? Latin : Russian) ||
      !Has(word, russian ? Russian : Latin))
    return word;
  std::string typed = word;
  for (char& c : typed) c = russian ? Typed(c, kJcuken, kQwerty) : Typed(c, kQwerty, kJcuken);
  return typed;
}

std::vector<std::string> ReadSentences(const char* path) {
  std::ifstream in(path);
  std::vector<std::string> sentences;
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) sentences.push_back(cp1251::FromUtf8(line).str());
  return sentences;
}

struct Tally {
  long total = 0, hits = 0;
  double Percent() const { return total ? 100.0 * hits / total : 0; }
};

std::ofstream failures;

void Note(const char* kind, const std::string& input, const std::string& got,
          const std::string& want) {
  if (failures.is_open())
    failures << kind << "\n  in:   " << cp1251::ToUtf8(Text(input))
             << "\n  got:  " << cp1251::ToUtf8(Text(got))
             << "\n  want: " << cp1251::ToUtf8(Text(want)) << '\n';
}

// Words of sentences typed wholly wrong that come back right, and how many of their words were
// typed differently at all.
Tally WrongWords(const std::vector<std::string>& sentences, bool russian) {
  Tally t;
  for (const auto& s : sentences) {
    const auto words = Words(s);
    std::vector<std::string> typed;
    for (const auto& w : words) typed.push_back(TypedWrong(w, russian));
    const auto got = Words(vText().FixLayout(Text(Join(typed))).str());
    for (std::size_t i = 0; i < words.size(); ++i) {
      if (typed[i] == words[i]) continue;
      ++t.total;
      if (i < got.size() && got[i] == words[i])
        ++t.hits;
      else
        Note("wrong word not repaired", typed[i], i < got.size() ? got[i] : "", words[i]);
    }
  }
  return t;
}

// Words of untouched sentences that come back changed (hits counts the changes).
Tally RightWordsChanged(const std::vector<std::string>& sentences) {
  Tally t;
  for (const auto& s : sentences) {
    const auto words = Words(s);
    const auto got = Words(vText().FixLayout(Text(s)).str());
    for (std::size_t i = 0; i < words.size(); ++i) {
      ++t.total;
      if (i < got.size() && got[i] == words[i]) continue;
      ++t.hits;
      Note("right word changed", s, i < got.size() ? got[i] : "", words[i]);
    }
  }
  return t;
}

// The kinds of mixed message, as Mixed makes them in turn.
constexpr const char* kMixedKinds[] = {
    "Russian right, then Russian wrong", "English right, then Russian wrong",
    "Russian switched part way", "Russian wrong, then English right",
    "Russian right, then English wrong"};

// Messages of words typed right followed or preceded by words typed wrong, repaired exactly;
// by_kind receives the tally of each kind.
Tally Mixed(const std::vector<std::string>& ru, const std::vector<std::string>& en, int count,
            Tally (&by_kind)[5]) {
  std::mt19937 random(7);
  auto any = [&](const std::vector<std::string>& v) { return v[random() % v.size()]; };
  auto wrong = [](const std::string& s, bool russian) {
    std::vector<std::string> typed;
    for (const auto& w : Words(s)) typed.push_back(TypedWrong(w, russian));
    return Join(typed);
  };
  Tally t;
  for (int k = 0; k < count; ++k) {
    std::string right, typed;
    switch (k % 5) {
      case 0: {  // a Russian sentence typed right, then one typed wrong
        const auto a = any(ru), b = any(ru);
        right = a + " " + b, typed = a + " " + wrong(b, true);
        break;
      }
      case 1: {  // English typed right, then Russian typed wrong
        const auto a = any(en), b = any(ru);
        right = a + " " + b, typed = a + " " + wrong(b, true);
        break;
      }
      case 2: {  // a Russian sentence whose layout was switched part way
        const auto words = Words(any(ru));
        const std::size_t cut = 1 + random() % std::max<std::size_t>(1, words.size() - 1);
        std::vector<std::string> mixed = words;
        for (std::size_t i = cut; i < mixed.size(); ++i) mixed[i] = TypedWrong(mixed[i], true);
        right = Join(words), typed = Join(mixed);
        break;
      }
      case 3: {  // Russian typed wrong, then English typed right
        const auto a = any(ru), b = any(en);
        right = a + " " + b, typed = wrong(a, true) + " " + b;
        break;
      }
      default: {  // Russian typed right, then English typed on the Russian keyboard
        const auto a = any(ru), b = any(en);
        right = a + " " + b, typed = a + " " + wrong(b, false);
        break;
      }
    }
    ++t.total;
    ++by_kind[k % 5].total;
    const std::string got = vText().FixLayout(Text(typed)).str();
    if (got == right) {
      ++t.hits;
      ++by_kind[k % 5].hits;
    } else {
      Note("mixed message not repaired exactly", typed, got, right);
    }
  }
  return t;
}

// The token as typed with the other keyboard active, every key of it: «привет,» on QWERTY is
// «ghbdtn?», «the.» on ЙЦУКЕН «еуюю». Keys that both layouts share, and characters of neither,
// stay.
std::string TypedOnOtherKeyboard(const std::string& token, bool russian) {
  std::string typed = token;
  for (char& c : typed) c = russian ? Typed(c, kJcuken, kQwerty) : Typed(c, kQwerty, kJcuken);
  return typed;
}

bool HasLetter(const std::string& s) {
  return Has(s, Latin) || Has(s, Russian);
}

// The three ways of typing, in turn; tallies of the tokens with letters typed wrong (repaired),
// of those typed right (changed: hits counts the changes), and of the messages (exact).
constexpr const char* kWays[] = {"whole message in the other layout", "a switch in mid-message",
                                 "single tokens"};
struct WayTally {
  Tally wrong, right, exact;
};

void TypeAndRepair(const std::string& sentence, bool russian, int way, std::mt19937& random,
                   WayTally& t) {
  const auto words = Words(sentence);
  std::vector<bool> wrong(words.size(), way == 0);
  if (way == 1 && words.size() > 1) {
    const std::size_t cut = 1 + random() % (words.size() - 1);
    const bool first_wrong = random() % 2;
    for (std::size_t i = 0; i < words.size(); ++i) wrong[i] = (i < cut) == first_wrong;
  } else if (way == 2) {
    std::vector<std::size_t> with_letters;
    for (std::size_t i = 0; i < words.size(); ++i)
      if (HasLetter(words[i])) with_letters.push_back(i);
    if (with_letters.empty()) return;
    const int count = 1 + static_cast<int>(random() % 2);
    for (int k = 0; k < count; ++k) wrong[with_letters[random() % with_letters.size()]] = true;
  }
  std::vector<std::string> typed;
  for (std::size_t i = 0; i < words.size(); ++i)
    typed.push_back(wrong[i] ? TypedOnOtherKeyboard(words[i], russian) : words[i]);
  const std::string input = Join(typed);
  const std::string got_text = vText().FixLayout(Text(input)).str();
  const auto got = Words(got_text);
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (!HasLetter(words[i])) continue;
    const bool back = i < got.size() && got[i] == words[i];
    if (typed[i] != words[i]) {
      ++t.wrong.total;
      t.wrong.hits += back;
    } else {
      ++t.right.total;
      t.right.hits += !back;
    }
  }
  ++t.exact.total;
  if (got_text == sentence)
    ++t.exact.hits;
  else
    Note(kWays[way], input, got_text, sentence);
}

void ThreeWays(const std::vector<std::string>& ru, const std::vector<std::string>& en) {
  std::mt19937 random(23);
  WayTally ways[2][3];
  for (int language = 0; language < 2; ++language)
    for (int way = 0; way < 3; ++way)
      for (const auto& s : language == 0 ? ru : en)
        TypeAndRepair(s, language == 0, way, random, ways[language][way]);
  WayTally all;
  for (auto& language : ways)
    for (auto& w : language)
      for (auto [sum, part] : {std::pair(&all.wrong, &w.wrong), std::pair(&all.right, &w.right),
                               std::pair(&all.exact, &w.exact)})
        sum->total += part->total, sum->hits += part->hits;
  std::printf(
      "typed as people type: wrong-layout words repaired %.2f%% of %ld, right words changed "
      "%.3f%% of %ld, messages exact %.2f%% of %ld\n",
      all.wrong.Percent(), all.wrong.total, all.right.Percent(), all.right.total,
      all.exact.Percent(), all.exact.total);
  for (int way = 0; way < 3; ++way)
    std::printf(
        "  %s: exact Russian %.2f%%, English %.2f%%; repaired %.2f%%, %.2f%%; "
        "changed %.3f%%, %.3f%%\n",
        kWays[way], ways[0][way].exact.Percent(), ways[1][way].exact.Percent(),
        ways[0][way].wrong.Percent(), ways[1][way].wrong.Percent(), ways[0][way].right.Percent(),
        ways[1][way].right.Percent());
}

// The time of FixLayout on the sentences joined into messages of about 1 KiB, as typed and
// wholly on the other keyboard, each message once a pass: unlike a benchmark that repeats one
// message, the dictionaries' tables and the branches are not learnt by heart. The median pass.
void TimeMessages(const std::vector<std::string>& ru, const std::vector<std::string>& en) {
  std::vector<Text> messages;
  for (int language = 0; language < 2; ++language) {
    std::string message;
    for (const auto& s : language == 0 ? ru : en) {
      if (message.size() + s.size() > 1024) {
        messages.emplace_back(message);
        messages.emplace_back(TypedOnOtherKeyboard(message, language == 0));
        message.clear();
      }
      message += s + ' ';
    }
  }
  if (messages.empty()) return;
  std::size_t bytes = 0;
  for (const Text& m : messages) bytes += m.Length();
  std::vector<double> passes;
  vText v;
  for (int pass = 0; pass < 9; ++pass) {
    const auto start = std::chrono::steady_clock::now();
    for (const Text& m : messages) v.FixLayout(m);
    passes.push_back(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::nth_element(passes.begin(), passes.begin() + passes.size() / 2, passes.end());
  std::printf("time: %.1f us a 1 KiB message (%zu messages of the sentences, each once a pass)\n",
              passes[passes.size() / 2] * 1e6 / (static_cast<double>(bytes) / 1024),
              messages.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: layout_accuracy RUSSIAN_SENTENCES ENGLISH_SENTENCES [FAILURES_FILE]\n";
    return 2;
  }
  const auto ru = ReadSentences(argv[1]), en = ReadSentences(argv[2]);
  if (argc > 3) failures.open(argv[3]);
  const Tally ru_wrong = WrongWords(ru, true), en_wrong = WrongWords(en, false);
  const Tally ru_right = RightWordsChanged(ru), en_right = RightWordsChanged(en);
  Tally by_kind[5];
  const Tally mixed = Mixed(ru, en, 2000, by_kind);
  std::printf("%s (%zu sentences), %s (%zu sentences)\n", argv[1], ru.size(), argv[2], en.size());
  std::printf(
      "wrong-layout words repaired: Russian %ld of %ld (%.2f%%), English %ld of %ld (%.2f%%), "
      "all %.2f%%\n",
      ru_wrong.hits, ru_wrong.total, ru_wrong.Percent(), en_wrong.hits, en_wrong.total,
      en_wrong.Percent(),
      100.0 * (ru_wrong.hits + en_wrong.hits) / (ru_wrong.total + en_wrong.total));
  std::printf(
      "right words changed: Russian %ld of %ld (%.3f%%), English %ld of %ld (%.3f%%), "
      "all %.3f%%\n",
      ru_right.hits, ru_right.total, ru_right.Percent(), en_right.hits, en_right.total,
      en_right.Percent(),
      100.0 * (ru_right.hits + en_right.hits) / (ru_right.total + en_right.total));
  std::printf("mixed messages repaired exactly: %ld of %ld (%.2f%%)\n", mixed.hits, mixed.total,
              mixed.Percent());
  for (int k = 0; k < 5; ++k) std::printf("  %s: %.1f%%\n", kMixedKinds[k], by_kind[k].Percent());
  ThreeWays(ru, en);
  TimeMessages(ru, en);
}
