// How often each byte value occurs in a text: the tally behind the letter operations, which count
// every byte. A tally costs a load and a store for each byte, whatever the vector unit.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace lexomat {

// A count for each byte value; 32 bits hold the counts of any Text.
using ByteCounts = std::array<std::uint32_t, 256>;

// Adds to counts[b], for every byte value b, how often b occurs in bytes.
void AddByteCounts(std::string_view bytes, ByteCounts& counts);

// Adds to counts[b] how often b occurs in plus and takes off how often it occurs in minus, modulo
// 2^32: a difference of two Texts' counts reads right as a signed 32-bit number.
void AddByteBalance(std::string_view plus, std::string_view minus, ByteCounts& counts);

}  // namespace lexomat
