// How well look-alike folding gives back Russian letters hidden behind look-alikes, measured on
// real sentences (scripts/measure-lookalikes makes them from the Russian manual pages): each
// Cyrillic letter is replaced, with probability 0.3, by a character chosen at random among those
// that Unicode's confusables data (ICU's skeletons) lists as looking like it, the sentence is
// folded, and the letters compared. The untouched sentences must come back byte for byte.
//
//   lookalike_accuracy RUSSIAN_SENTENCES [FAILURES_FILE]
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

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: lookalike_accuracy RUSSIAN_SENTENCES [FAILURES_FILE]\n";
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
  if (argc > 2) failures.open(argv[2]);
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
  uspoof_close(checker);
  std::printf("%s: %ld sentences; %ld look-alikes of %zu Russian letters in the confusables data\n",
              argv[1], sentences, kinds, lookalikes.size());
  std::printf("replaced letters that came back: %ld of %ld (%.2f%%)\n", restored, replaced,
              replaced ? 100.0 * restored / replaced : 0);
  std::printf("sentences without look-alikes unchanged: %ld of %ld\n", unchanged, sentences);
}
