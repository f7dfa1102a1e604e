// The layout repair's word data: Russian and English words from the hunspell dictionaries,
// letter statistics learned from them and how often words are used, compiled at build time and
// embedded in the library. It is read in place, so every thread of a process shares the one copy
// and nothing is loaded.
#pragma once

#include <cstdint>
#include <string_view>

#include "toolkit/layout_words.h"

namespace lexomat {

namespace layout_dictionary {

using layout_words::Form;
using layout_words::Language;

// How the folded word (lower case, «е» for «ё», see layout_words::kFold) stands in the
// language's dictionary: Find(kRussian, "привет") is kLower, Find(kEnglish, "ghbdtn") kNone.
Form Find(Language language, std::string_view folded);

// The mean log-probability of the folded word's letters, one transition per letter and one
// into its end, under the language's letter statistics: near -2 for the language's own words,
// far lower for letters typed in the wrong layout. A hyphen counts as a word's end and start;
// any byte that is no letter of the language gives -infinity.
float Plausibility(Language language, std::string_view folded);

// What the data holds of the folded word: its form in the dictionary and its count.
struct Entry {
  Form form;
  std::uint32_t count;
};
Entry Look(Language language, std::string_view folded);

// How often the folded word was met in the counted text (0: never), and how many words of the
// language were counted in all.
std::uint32_t Count(Language language, std::string_view folded);
std::uint32_t CountedWords(Language language);

}  // namespace layout_dictionary

}  // namespace lexomat
