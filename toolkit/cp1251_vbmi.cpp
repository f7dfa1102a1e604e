// The UTF-8 decoding of cp1251_vectors.cpp on AVX-512 with VBMI2, 64 bytes a block: the lanes'
// classes are mask registers, and the bytes of the characters' first lanes are packed by one
// compress. Hand-written for that instruction set (Highway has no byte compress on it here) and
// used only where the processor has it.
#include "toolkit/cp1251_vectors.h"

#include <cstdint>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace lexomat::cp1251 {

#if defined(__x86_64__)

#define LEXOMAT_VBMI2 __attribute__((target("avx512f,avx512bw,avx512vbmi,avx512vbmi2,popcnt,bmi")))

namespace {

// – — ‘ ’ ‚ “ ” „ by the low nibble of E2 80 9x, in each 16-byte lane for the shuffle.
constexpr std::uint8_t kPunctuationLane[16] = {0,    0,    0,    0x96, 0x97, 0,    0,    0,
                                               0x91, 0x92, 0x82, 0,    0x93, 0x94, 0x84, 0};

struct Lanes4 {
  alignas(64) std::uint8_t bytes[64];
};

constexpr Lanes4 FourLanes() {
  Lanes4 l{};
  for (int k = 0; k < 64; ++k) l.bytes[k] = kPunctuationLane[k % 16];
  return l;
}

constexpr Lanes4 kPunctuationLanes = FourLanes();
constexpr const std::uint8_t* kPunctuation = kPunctuationLanes.bytes;

LEXOMAT_VBMI2 inline __m512i Byte(std::uint8_t b) {
  return _mm512_set1_epi8(static_cast<char>(b));
}

// Whether from <= x < from + size, unsigned.
LEXOMAT_VBMI2 inline __mmask64 InRange(__m512i x, std::uint8_t from, std::uint8_t size) {
  return _mm512_cmplt_epu8_mask(_mm512_sub_epi8(x, Byte(from)), Byte(size));
}

}  // namespace

// As the other vector targets' decoding: blocks at fixed steps, each writing the characters that
// start in it and carrying the claims of its last leads into the next; two bytes read beyond.
LEXOMAT_VBMI2 Progress VbmiDecodeCommonUtf8(const char* in, std::size_t n, char* out) {
  const __m512i punctuation = _mm512_loadu_si512(kPunctuation);
  std::size_t i = 0, o = 0;
  std::uint64_t carried = 0;
  for (; i + 66 <= n; i += 64) {
    const __m512i x = _mm512_loadu_si512(in + i);
    const std::uint64_t high = _mm512_movepi8_mask(x);
    if ((high | carried) == 0) {
      _mm512_storeu_si512(out + o, x);
      o += 64;
      continue;
    }
    const __m512i y = _mm512_loadu_si512(in + i + 1), z = _mm512_loadu_si512(in + i + 2);
    const __mmask64 isD0 = _mm512_cmpeq_epi8_mask(x, Byte(0xD0));
    const __mmask64 isD1 = _mm512_cmpeq_epi8_mask(x, Byte(0xD1));
    const __mmask64 io = (isD0 & _mm512_cmpeq_epi8_mask(y, Byte(0x81))) |
                         (isD1 & _mm512_cmpeq_epi8_mask(y, Byte(0x91)));
    const __mmask64 lowLetter = isD0 & InRange(y, 0x90, 0x30);
    const __mmask64 highLetter = isD1 & InRange(y, 0x80, 0x10);
    const __mmask64 c2 = _mm512_cmpeq_epi8_mask(x, Byte(0xC2)) &
                         (_mm512_cmpeq_epi8_mask(y, Byte(0xA0)) |
                          _mm512_cmpeq_epi8_mask(_mm512_or_si512(y, Byte(0x10)), Byte(0xBB)));
    const __m512i dash = _mm512_shuffle_epi8(punctuation, _mm512_and_si512(z, Byte(0x0F)));
    const __mmask64 e2 = _mm512_cmpeq_epi8_mask(x, Byte(0xE2)) &
                         _mm512_cmpeq_epi8_mask(y, Byte(0x80)) & InRange(z, 0x90, 0x10) &
                         _mm512_test_epi8_mask(dash, dash);
    const std::uint64_t pairs = lowLetter | highLetter | io | c2;
    const std::uint64_t leads = pairs | e2;
    const std::uint64_t continuations = InRange(x, 0x80, 0x40);
    const std::uint64_t claimed = (leads << 1) | (std::uint64_t{e2} << 2) | carried;
    const std::uint64_t wrong = (high & ~continuations & ~leads) | (continuations ^ claimed);

    __m512i bytes = _mm512_mask_add_epi8(x, lowLetter, y, Byte(0x30));
    bytes = _mm512_mask_add_epi8(bytes, highLetter, y, Byte(0x70));
    bytes = _mm512_mask_add_epi8(bytes, io, y, Byte(0x27));
    bytes = _mm512_mask_mov_epi8(bytes, e2, dash);
    bytes = _mm512_mask_mov_epi8(bytes, c2, y);
    std::uint64_t starts = ~high | leads;
    if (wrong != 0) starts &= (std::uint64_t{1} << __builtin_ctzll(wrong)) - 1;
    // Packed in a register and stored whole: the compress that stores is slow on some processors.
    _mm512_storeu_si512(out + o, _mm512_maskz_compress_epi8(starts, bytes));
    o += static_cast<std::size_t>(_mm_popcnt_u64(starts));
    if (wrong != 0) return {i + static_cast<std::size_t>(__builtin_ctzll(wrong)), o};
    carried = (leads >> 63) | ((std::uint64_t{e2} >> 62) & 1) | ((std::uint64_t{e2} >> 63) << 1);
  }
  return {i + static_cast<std::size_t>(_mm_popcnt_u64(carried)), o};
}

#else

Progress VbmiDecodeCommonUtf8(const char*, std::size_t, char*) {
  return {};
}

#endif

}  // namespace lexomat::cp1251
