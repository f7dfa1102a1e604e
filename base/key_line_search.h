// The search by which the INI layer finds the line of a key: the first line of a text that begins
// with the key, compared without regard to case by the Windows-1251 case table, followed by "=".
// It tests many line starts at once (SIMD, chosen at run time for the processor) by the "=" behind
// the key and a few of its bytes, those that the text's first lines share least with it, and
// compares only the rare starts that pass in full.
#pragma once

#include <cstddef>
#include <string_view>

// The first position s of text that starts a line (s is 0 or follows an LF) where the key's bytes
// stand, folded alike, and an "=" right behind them; npos when there is none, and always for a
// key that holds "=" or LF (no line's key can). FindKeyLine("[a]\nK=1\nk=2", "k") gives 4.
std::size_t FindKeyLine(std::string_view text, std::string_view key);
