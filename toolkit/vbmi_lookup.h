// The 256-entry byte lookup on AVX-512 VBMI's two-table byte permute, which Highway does not
// offer: the table's four 64-byte quarters stay in four registers, and 64 bytes take two
// permutes and a blend, whatever the table. Hand-written for that one instruction set and used
// only where the processor has it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lexomat {

// out[i] = table[in[i]] for every i below n; out may be in itself. Only where the processor has
// AVX-512 VBMI (see simd_target.h).
void VbmiMapBytes(const unsigned char* table, const std::uint8_t* in, std::uint8_t* out,
                  std::size_t n);

}  // namespace lexomat
