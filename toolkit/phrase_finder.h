// Exact search for a short phrase in a text, eight starts at a time: a word-wide test of the
// phrase's first and last bytes leaves few candidates, and only those are compared in full.
#pragma once

#include <cstddef>
#include <string_view>

// The first start at or after from where phrase occurs in text, or npos; exactly what
// text.find(phrase, from) returns, the empty phrase and a from beyond the text included.
// FindPhrase("a ko ko", "ko", 3) returns 5.
std::size_t FindPhrase(std::string_view text, std::string_view phrase, std::size_t from = 0);
