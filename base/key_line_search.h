// The search by which the INI layer finds the line of a key: the first line of a text that begins
// with the key, compared without regard to case by the Windows-1251 case table, followed by "=".
// It tests many line starts at once (SIMD, chosen at run time for the processor) by the "=" behind
// the key and a few of its bytes, those that lines sampled from the text share least with it, and
// compares only the rare starts that pass in full.
#pragma once

#include <cstddef>
#include <string_view>

namespace lexomat {

// The first position s of text that starts a line (s is 0 or follows an LF) where the key's bytes
// stand, folded alike, and an "=" right behind them; npos when there is none, and always for a
// key that holds "=" or LF (no line's key can). FindKeyLine("[a]\nK=1\nk=2", "k") gives 4.
std::size_t FindKeyLine(std::string_view text, std::string_view key);

// The first line of text that is a line of the key, as FindKeyLine finds it, or that begins with
// "[" (a header, maybe): where it starts (npos when there is none) and whether it is a line of
// the key (a line can be both). One pass finds the key's line in a section and the section's
// end.
struct KeyLineOrBracket {
  std::size_t at;
  bool keyLine;
};
KeyLineOrBracket FindKeyLineOrBracket(std::string_view text, std::string_view key);

}  // namespace lexomat
