#include "toolkit/vbmi_lookup.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace lexomat {

#if defined(__x86_64__)

#define LEXOMAT_VBMI __attribute__((target("avx512f,avx512bw,avx512vbmi")))

namespace {

// Each permute picks by the low seven bits of a byte from two quarters of the table (bit 6
// choosing the quarter); bit 7 chooses between the two results.
LEXOMAT_VBMI inline __m512i Lookup(const __m512i (&quarters)[4], __m512i x) {
  const __m512i low = _mm512_permutex2var_epi8(quarters[0], x, quarters[1]);
  const __m512i high = _mm512_permutex2var_epi8(quarters[2], x, quarters[3]);
  return _mm512_mask_blend_epi8(_mm512_movepi8_mask(x), low, high);
}

}  // namespace

// Four vectors a step, all loaded before any is looked up: with one vector a step a large map
// waits on each load in turn and runs at two thirds of memcpy's rate. The tail is loaded and
// stored under a mask, so no byte beyond the n is read or written.
LEXOMAT_VBMI void VbmiMapBytes(const unsigned char* table, const std::uint8_t* in,
                               std::uint8_t* out, std::size_t n) {
  const __m512i quarters[4] = {_mm512_loadu_si512(table), _mm512_loadu_si512(table + 64),
                               _mm512_loadu_si512(table + 128), _mm512_loadu_si512(table + 192)};
  std::size_t i = 0;
  for (; i + 256 <= n; i += 256) {
    const __m512i x0 = _mm512_loadu_si512(in + i), x1 = _mm512_loadu_si512(in + i + 64);
    const __m512i x2 = _mm512_loadu_si512(in + i + 128), x3 = _mm512_loadu_si512(in + i + 192);
    _mm512_storeu_si512(out + i, Lookup(quarters, x0));
    _mm512_storeu_si512(out + i + 64, Lookup(quarters, x1));
    _mm512_storeu_si512(out + i + 128, Lookup(quarters, x2));
    _mm512_storeu_si512(out + i + 192, Lookup(quarters, x3));
  }
  for (; i + 64 <= n; i += 64) {
    _mm512_storeu_si512(out + i, Lookup(quarters, _mm512_loadu_si512(in + i)));
  }
  if (i == n) return;
  const __mmask64 rest = (std::uint64_t{1} << (n - i)) - 1;
  _mm512_mask_storeu_epi8(out + i, rest, Lookup(quarters, _mm512_maskz_loadu_epi8(rest, in + i)));
}

#else

void VbmiMapBytes(const unsigned char*, const std::uint8_t*, std::uint8_t*, std::size_t) {}

#endif

}  // namespace lexomat
