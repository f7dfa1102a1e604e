// Windows-1251 bytes as UCS-2 units, the form of a Python str whose characters need two bytes:
// a vector at a time on every target Highway knows, by the codec's table.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lexomat::cp1251 {

// Writes the n units of the n bytes at in at out, each cp1251::kCodePoints of its byte:
// WideOf("\xCA\xEE\xF2") is u"Кот".
void WideOf(const char* in, std::size_t n, std::uint16_t* out);

}  // namespace lexomat::cp1251
