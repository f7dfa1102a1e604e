// Search for a phrase in a text, or in the text's lower case without writing that lower case
// anywhere: a vector-wide test of the phrase's first and last bytes (both case variants of each
// when folded) leaves few candidates, and only those are compared in full.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lexomat {

// Whether a search compares the text's bytes as they are or their lower case. A folded search
// takes its phrase already in lower case; a phrase that is not its own lower case is never found.
enum class Fold : bool { kNo, kYes };

// The folding of the operations' caseSensitive flag: folded unless case-sensitive.
inline Fold FoldUnless(bool caseSensitive) {
  return caseSensitive ? Fold::kNo : Fold::kYes;
}

// The phrase a search with fold looks for: fraza itself, or its lower case, folded byte by byte
// since a phrase is short and a whole-text mapping's setup would cost more than the bytes.
std::string SoughtPhrase(std::string_view fraza, Fold fold);

// Up to capacity starts of occurrences of the nonempty phrase, in order: the first at or after
// from, and each next one at or after the previous start plus step (1 counts overlapping
// occurrences, phrase.size() replaces left to right). Returns how many it stored; fewer than
// capacity means there are no more.
std::size_t FindOccurrences(std::string_view text, std::string_view phrase, std::size_t from,
                            std::size_t step, Fold fold, std::size_t* starts, std::size_t capacity);

// How many times the nonempty phrase occurs in text, overlapping occurrences all counted:
// CountOccurrences("aaaa", "aa", Fold::kNo) is 3.
std::size_t CountOccurrences(std::string_view text, std::string_view phrase, Fold fold);

// The first start at or after from where phrase occurs in text, or npos; exactly what
// text.find(phrase, from) returns (or LowerCase(text).find(phrase, from) when folded), the empty
// phrase and a from beyond the text included. FindPhrase("a ko ko", "ko", 3) returns 5.
std::size_t FindPhrase(std::string_view text, std::string_view phrase, std::size_t from = 0,
                       Fold fold = Fold::kNo);

// Calls visit(start) for the starts FindOccurrences gives, in order, until visit returns false;
// the starts are found a batch at a time, so that a frequent phrase costs no call per occurrence.
template <class Visit>
void ForEachOccurrence(std::string_view text, std::string_view phrase, std::size_t step, Fold fold,
                       Visit visit) {
  constexpr std::size_t kBatch = 64;
  std::size_t starts[kBatch];
  for (std::size_t from = 0;;) {
    const std::size_t found = FindOccurrences(text, phrase, from, step, fold, starts, kBatch);
    for (std::size_t i = 0; i < found; ++i) {
      if (!visit(starts[i])) return;
    }
    if (found < kBatch) return;
    from = starts[kBatch - 1] + step;
  }
}

}  // namespace lexomat
