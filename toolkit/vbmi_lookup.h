// The 256-entry byte lookup on AVX-512 VBMI's two-table byte permute, which Highway does not
// offer: the table's four 64-byte quarters stay in four registers, and 64 bytes take two
// permutes and a blend, whatever the table. Hand-written for that one instruction set and used
// only where the processor has it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lexomat {

// Whether the processor has AVX-512 VBMI and the vector dispatch may use AVX-512 now (the tests
// limit it to one target at a time).
bool VbmiLookupUsable();

// out[i] = table[in[i]] for every i below n; out may be in itself. Only when VbmiLookupUsable().
void VbmiMapBytes(const unsigned char* table, const std::uint8_t* in, std::uint8_t* out,
                  std::size_t n);

}  // namespace lexomat
