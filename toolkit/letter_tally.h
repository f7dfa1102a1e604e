// A few letters of a text counted at once on vectors: every byte is compared with each letter's
// forms (a small letter and its capital) instead of being tallied in a table, which costs a few
// operations per letter and vector, whatever the other bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace lexomat {

// The bytes that count as one letter: other is one itself for a letter of one form.
struct LetterForms {
  std::uint8_t one, other;
};

// The most letters counted in one pass over the text; more take a pass for each such group.
inline constexpr std::size_t kMaxTallied = 8;

// Adds to counts[k], for every k below n, how many bytes of text are forms[k].one or
// forms[k].other.
void TallyLetters(std::string_view text, const LetterForms* forms, std::size_t n,
                  std::uint64_t* counts);

}  // namespace lexomat
