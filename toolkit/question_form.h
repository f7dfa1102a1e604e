// The form in which the bot compares a message with its stored questions, and how far apart two
// such forms may be and still be the same question. The rule, once:
//
// - Normal form: each letter in small case (by the Windows-1251 case table), ё as е, a Latin
//   letter that looks like a Cyrillic one (the look-alike table of AntiAntibot: p, e, H, ...) as
//   that Cyrillic letter; every other byte but a digit (punctuation, blanks, symbols) separates
//   words, and the words are joined by one blank. «Как  дела?!» and «как дела» have one form.
// - A message is compared in two forms, as typed and with each word's layout repaired as
//   FixLayout repairs it (`rfr ltkf` is «как дела»); a stored question as it is stored.
// - Typos: inserting, deleting or replacing one character of the form, or swapping two
//   neighbouring ones, counts 1; replacing a letter by one whose key is beside it (ЙЦУКЕН or
//   QWERTY) counts 1/2. Two forms are the same question when the cheapest way from one to the
//   other costs at most one per four letters of the stored question's form (at most 32 in all);
//   a question of one or two words of at most three letters each needs the very same form.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lexomat {

namespace question_form {

// The normal form of text (Windows-1251 bytes), without the layout repair.
std::string Folded(std::string_view text);

// The normal form of text with each word's layout repaired first, as FixLayout does.
std::string Repaired(std::string_view text);

// How many typos a stored question of this normal form allows; 0 for one that needs the very
// same form.
double Allowance(std::string_view form);

// Whether letters a and b (of a normal form) lie on neighbouring keys of one keyboard.
bool NeighbouringKeys(char a, char b);

// The cost of the cheapest way from form a to form b by the typos above, when it is at most
// limit; some value above limit otherwise. Takes time in proportion to the shorter length times
// limit, however long the forms.
double TypoDistance(std::string_view a, std::string_view b, double limit);

}  // namespace question_form

}  // namespace lexomat
