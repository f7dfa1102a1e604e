// The two keyboards a Russian user switches between, US QWERTY and Russian ЙЦУКЕН, key by key
// with Shift: what a key gives in the other layout. Unlike NotLang's table these cover the
// shifted keys and the digit row's symbols, and keep the case of letters on punctuation keys.
#pragma once

#include <array>

namespace lexomat {

namespace keyboard_keys {

// kRussianFromLatin[c] is what the key that gives c in QWERTY gives in ЙЦУКЕН: 'g' → 'п',
// ',' → 'б', '<' → 'Б', '&' → '?', '/' → '.'. Bytes that no key gives map to themselves.
extern const std::array<unsigned char, 256> kRussianFromLatin;
// The reverse: 'п' → 'g', 'б' → ',', '?' → '&', '.' → '/', ',' → '?', '"' → '@'.
extern const std::array<unsigned char, 256> kLatinFromRussian;

inline char RussianFromLatin(char c) {
  return static_cast<char>(kRussianFromLatin[static_cast<unsigned char>(c)]);
}
inline char LatinFromRussian(char c) {
  return static_cast<char>(kLatinFromRussian[static_cast<unsigned char>(c)]);
}

}  // namespace keyboard_keys

}  // namespace lexomat
