// How well look-alike folding gives back letters hidden behind look-alikes, measured on real
// sentences (scripts/measure-lookalikes makes them from the Russian manual pages, or from
// fortune cookies): each Cyrillic letter is replaced, with probability 0.3, by a character chosen
// at random among those that Unicode's confusables data (ICU's skeletons) lists as looking like
// it, the sentence is folded, and the letters compared. The untouched sentences must come back
// byte for byte. Then letters of the other script that Windows-1251 holds are hidden in words:
// in three words of ten, each letter that has a twin of the other script in the same case
// («о» and «o», «Н» and «H») is replaced by it with probability 0.5, at least one a word; the
// replaced letters must come back, and the other words stay as they are.
//
//   lookalike_accuracy RUSSIAN_SENTENCES ENGLISH_SENTENCES [FAILURES_FILE]
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uspoof.h>

#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "toolkit/cp1251.h"
#include "unicode/lookalike_folding.h"

using namespace lexomat;

namespace {

std::string Skeleton(const USpoofChecker* checker, UChar32 cp) {
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString skeleton;
  uspoof_getSkeletonUnicodeString(checker, 0, icu::UnicodeString(cp), skeleton, &status);
  std::string out;
  skeleton.toUTF8String(out);
  return out;
}

bool InWindows1251(UChar32 cp) {
  icu::UnicodeString s(cp);
  std::string utf8;
  s.toUTF8String(utf8);
  try {
    cp1251::FromUtf8(utf8);
    return true;
  } catch (...) {
    return false;
  }
}

bool IsLetterOf(UChar32 cp, bool cyrillic) {
  return cyrillic ? (cp >= 0x410 && cp <= 0x44F) || cp == 0x401 || cp == 0x451
                  : (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z');
}

struct TwinTally {
  long replaced = 0, restored = 0, untouched = 0, changed = 0;
};

// Letters hidden behind their twins of the other script, word by word, folded back.
void HeldTwins(const char* path, bool russian, const std::map<UChar32, UChar32>& twins,
               std::ofstream& failures, TwinTally& t) {
  std::ifstream in(path);
  std::mt19937 random(31);
  for (std::string line; std::getline(in, line);) {
    const icu::UnicodeString original = icu::UnicodeString::fromUTF8(line);
    icu::UnicodeString hidden;
    std::vector<std::pair<std::int32_t, std::int32_t>> words;  // begin, end in code points
    std::vector<bool> spoofed;
    std::int32_t at = 0;
    for (std::int32_t i = 0; i < original.length();) {
      const UChar32 cp = original.char32At(i);
      if (!u_isalpha(cp)) {
        hidden.append(cp), ++at, i = original.moveIndex32(i, 1);
        continue;
      }
      std::vector<UChar32> word;
      while (i < original.length() && u_isalpha(original.char32At(i)))
        word.push_back(original.char32At(i)), i = original.moveIndex32(i, 1);
      std::vector<std::size_t> twinned;
      for (std::size_t k = 0; k < word.size(); ++k)
        if (IsLetterOf(word[k], russian) && twins.count(word[k])) twinned.push_back(k);
      const bool spoof = !twinned.empty() && random() % 10 < 3;
      if (spoof) {
        const std::size_t sure = twinned[random() % twinned.size()];
        for (std::size_t k : twinned)
          if (k == sure || random() % 2) word[k] = twins.at(word[k]), ++t.replaced;
      }
      words.emplace_back(at, at + static_cast<std::int32_t>(word.size()));
      spoofed.push_back(spoof);
      for (UChar32 c : word) hidden.append(c);
      at += static_cast<std::int32_t>(word.size());
    }
    std::string hidden_utf8;
    hidden.toUTF8String(hidden_utf8);
    const icu::UnicodeString folded =
        icu::UnicodeString::fromUTF8(lookalike_folding::Fold(hidden_utf8));
    if (folded.countChar32() != original.countChar32()) continue;
    for (std::size_t w = 0; w < words.size(); ++w) {
      bool same = true;
      long back = 0, swapped = 0;
      for (std::int32_t k = words[w].first; k < words[w].second; ++k) {
        const UChar32 want = original.char32At(original.moveIndex32(0, k));
        const UChar32 got = folded.char32At(folded.moveIndex32(0, k));
        const UChar32 typed = hidden.char32At(hidden.moveIndex32(0, k));
        same &= got == want;
        if (typed != want) ++swapped, back += got == want;
      }
      if (spoofed[w]) t.restored += back;
      if (!spoofed[w]) ++t.untouched, t.changed += !same;
      if (!same && failures.is_open()) {
        std::string in_word, out_word, want_word;
        hidden
            .tempSubStringBetween(hidden.moveIndex32(0, words[w].first),
                                  hidden.moveIndex32(0, words[w].second))
            .toUTF8String(in_word);
        folded
            .tempSubStringBetween(folded.moveIndex32(0, words[w].first),
                                  folded.moveIndex32(0, words[w].second))
            .toUTF8String(out_word);
        failures << (spoofed[w] ? "hidden twin not restored: " : "untouched word changed: ")
                 << in_word << " -> " << out_word << "  in: " << hidden_utf8 << '\n';
      }
      (void)swapped;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: lookalike_accuracy RUSSIAN_SENTENCES ENGLISH_SENTENCES [FAILURES_FILE]\n";
    return 2;
  }
  UErrorCode status = U_ZERO_ERROR;
  USpoofChecker* checker = uspoof_open(&status);
  // Every Russian letter's look-alikes outside Windows-1251.
  std::map<std::string, UChar32> letter_of_skeleton;
  for (UChar32 cp : {0x401, 0x451}) letter_of_skeleton.emplace(Skeleton(checker, cp), cp);
  for (UChar32 cp = 0x410; cp <= 0x44F; ++cp) letter_of_skeleton.emplace(Skeleton(checker, cp), cp);
  std::map<UChar32, std::vector<UChar32>> lookalikes;
  for (UChar32 cp = 0x80; cp <= 0x10FFFF; ++cp) {
    if (u_charType(cp) == U_UNASSIGNED || (cp >= 0xD800 && cp <= 0xDFFF) || InWindows1251(cp))
      continue;
    const auto found = letter_of_skeleton.find(Skeleton(checker, cp));
    if (found != letter_of_skeleton.end()) lookalikes[found->second].push_back(cp);
  }
  long kinds = 0;
  for (const auto& [letter, list] : lookalikes) kinds += static_cast<long>(list.size());

  std::ifstream in(argv[1]);
  std::ofstream failures;
  if (argc > 3) failures.open(argv[3]);
  std::mt19937 random(13);
  long replaced = 0, restored = 0, sentences = 0, unchanged = 0;
  for (std::string line; std::getline(in, line);) {
    ++sentences;
    unchanged += lookalike_folding::Fold(line) == line;
    const icu::UnicodeString original = icu::UnicodeString::fromUTF8(line);
    icu::UnicodeString hidden;
    std::vector<std::pair<std::int32_t, UChar32>> swaps;  // position in hidden, original letter
    for (std::int32_t i = 0; i < original.length(); i = original.moveIndex32(i, 1)) {
      const UChar32 cp = original.char32At(i);
      const auto list = lookalikes.find(cp);
      if (list != lookalikes.end() && random() % 10 < 3) {
        swaps.emplace_back(hidden.countChar32(), cp);
        hidden.append(list->second[random() % list->second.size()]);
      } else {
        hidden.append(cp);
      }
    }
    std::string hidden_utf8;
    hidden.toUTF8String(hidden_utf8);
    const icu::UnicodeString folded =
        icu::UnicodeString::fromUTF8(lookalike_folding::Fold(hidden_utf8));
    replaced += static_cast<long>(swaps.size());
    // Folding keeps one character for each look-alike, so positions in code points line up.
    for (const auto& [at, letter] : swaps) {
      const std::int32_t index = folded.moveIndex32(0, at);
      const bool back =
          folded.countChar32() == hidden.countChar32() && folded.char32At(index) == letter;
      restored += back;
      if (!back && failures.is_open()) {
        std::string from, to;
        icu::UnicodeString(hidden.char32At(hidden.moveIndex32(0, at))).toUTF8String(from);
        icu::UnicodeString(letter).toUTF8String(to);
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X",
                      static_cast<unsigned>(hidden.char32At(hidden.moveIndex32(0, at))));
        failures << code << ' ' << from << " -> want " << to << '\n';
      }
    }
  }
  // The twins: a Russian and a Latin letter of one skeleton and the same case.
  std::map<UChar32, UChar32> twins;
  for (const auto& [skeleton, letter] : letter_of_skeleton)
    for (UChar32 latin = 'A'; latin <= 'z'; ++latin)
      if (IsLetterOf(latin, false) && Skeleton(checker, latin) == skeleton &&
          u_isUUppercase(latin) == u_isUUppercase(letter))
        twins[letter] = latin, twins[latin] = letter;
  uspoof_close(checker);
  TwinTally held;
  HeldTwins(argv[1], true, twins, failures, held);
  HeldTwins(argv[2], false, twins, failures, held);
  std::printf("%s: %ld sentences; %ld look-alikes of %zu Russian letters in the confusables data\n",
              argv[1], sentences, kinds, lookalikes.size());
  std::printf("replaced letters that came back: %ld of %ld (%.2f%%)\n", restored, replaced,
              replaced ? 100.0 * restored / replaced : 0);
  std::printf("sentences without look-alikes unchanged: %ld of %ld\n", unchanged, sentences);
  std::printf(
      "%zu twins; hidden twins restored: %ld of %ld (%.2f%%); untouched words changed: "
      "%ld of %ld (%.3f%%)\n",
      twins.size(), held.restored, held.replaced,
      held.replaced ? 100.0 * held.restored / held.replaced : 0, held.changed, held.untouched,
      held.untouched ? 100.0 * held.changed / held.untouched : 0);
}
