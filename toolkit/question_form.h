// SPDX-License-Identifier: MIT
// The form in which the bot compares a message with its stored questions, and how far apart two
// such forms may be and still be the same question: the rule is the README's, «Finding the
// question a message means».
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lexomat {

namespace question_form {

// The normal form of text (Windows-1251 bytes), without the layout repair.
std::string Folded(std::string_view text);
// The same appended to out.
void AppendFolded(std::string_view text, std::string& out);

// The normal form of text with each word's layout repaired first, as FixLayout does.
std::string Repaired(std::string_view text);

// The normal form of text typed wholly in the other layout: every key's character read in the
// other keyboard, a Cyrillic letter as its QWERTY key and the reverse.
std::string Swapped(std::string_view text);

// The normal form of text with the words of its minority script typed in the other layout.
std::string MinoritySwapped(std::string_view text);

// How many typos a stored question of this normal form allows; 0 for one that needs the very
// same form.
double Allowance(std::string_view form);

// Whether letters a and b (of a normal form) lie on neighbouring keys of one keyboard.
bool NeighbouringKeys(char a, char b);

// The cost of the cheapest way from form a to form b by the typos above, when it is at most
// limit; some value above limit otherwise. Takes time in proportion to the shorter length times
// limit, however long the forms.
double TypoDistance(std::string_view a, std::string_view b, double limit);

// How many of each character a form holds, regardless of order (all digits as one character,
// any other non-letter as another): what DistanceBound weighs a second form against.
struct CharacterCounts {
  std::array<std::int32_t, 64> counts{};
  std::size_t size = 0;
};
CharacterCounts CountCharacters(std::string_view form);

// A value never above TypoDistance(a, b, …) for the form a that counts were taken of: what the
// typos must change of the characters the forms hold. Takes time in proportion to b's length.
// DistanceBound(CountCharacters("abc"), "cab") is 0, and 1.5 for "xyz".
double DistanceBound(const CharacterCounts& counts, std::string_view b);

}  // namespace question_form

}  // namespace lexomat
