// Transliter's spelling on AVX-512 VBMI2: 21 source bytes a step, each spread over three lanes,
// the lanes' characters looked up, the absent ones dropped by one compress. Hand-written for
// that instruction set and used only where the processor has it (see simd_target.h).
#pragma once

#include <cstddef>
#include <cstdint>

namespace lexomat {

// The characters of the spellings of bytes 0x80–0xFF, by place: characters[k][b - 0x80] is the
// k-th character of b's spelling, or zero where it has fewer. A byte below 0x80 spells itself.
struct HighSpellings {
  alignas(64) std::uint8_t characters[3][128];
};

struct SpellProgress {
  std::size_t read, written;
};

// Appends the spellings of src[0 .. n) (no zero among them) to out at used, a step at a time
// while the whole step fits at or below capacity, each byte written exactly once and none
// beyond the step's last character; returns how far it got. Reads nothing beyond src + n.
SpellProgress VbmiSpell(const HighSpellings& spellings, const char* src, std::size_t n, char* out,
                        std::size_t used, std::size_t capacity);

}  // namespace lexomat
