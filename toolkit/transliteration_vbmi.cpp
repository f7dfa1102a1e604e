#include "toolkit/transliteration_vbmi.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace lexomat {

#if defined(__x86_64__)

#define LEXOMAT_VBMI2 \
  __attribute__((target("avx512f,avx512bw,avx512vbmi,avx512vbmi2,popcnt,bmi,bmi2")))

namespace {

// A block is 63 source bytes, three parts of 21: each part's bytes spread over three lanes
// apiece fill 63 lanes of one vector, the last lane taking byte 63 of the first plane, which
// the masked load leaves zero.
constexpr std::size_t kPart = 21;
constexpr std::size_t kBlock = 3 * kPart;

// For part m, lane j = 3b + k holds character k of byte 21m + b: from the first two planes by
// one two-table permute, then from the third on its own lanes.
struct Interleave {
  alignas(64) std::uint8_t firstTwo[3][64];
  alignas(64) std::uint8_t third[3][64];
  std::uint64_t thirdLanes;
};

constexpr Interleave MakeInterleave() {
  Interleave lanes{};
  for (int m = 0; m < 3; ++m) {
    for (int j = 0; j < 64; ++j) {
      const int b = static_cast<int>(kPart) * m + j / 3, k = j % 3;
      lanes.firstTwo[m][j] = static_cast<std::uint8_t>(j == 63 ? 63 : (k == 1 ? 64 : 0) + b);
      lanes.third[m][j] = static_cast<std::uint8_t>(j == 63 ? 63 : b);
      if (k == 2 && j < 63) lanes.thirdLanes |= std::uint64_t{1} << j;
    }
  }
  return lanes;
}

constexpr Interleave kInterleave = MakeInterleave();

// The three planes of a block: character k of every byte, looked up by its low seven bits where
// the byte is 0x80 or above; below, the byte itself is its first character and it has no other.
// Zero marks a character absent.
struct Planes {
  __m512i p[3];
};

LEXOMAT_VBMI2 inline Planes Look(const __m512i (&tables)[3][2], __m512i bytes) {
  const __mmask64 high = _mm512_movepi8_mask(bytes);
  return {{_mm512_mask2_permutex2var_epi8(tables[0][0], bytes, high, tables[0][1]),
           _mm512_maskz_permutex2var_epi8(high, tables[1][0], bytes, tables[1][1]),
           _mm512_maskz_permutex2var_epi8(high, tables[2][0], bytes, tables[2][1])}};
}

// A part's characters (interleaved by its two index vectors), compressed, placed at used when
// they fit below capacity, the store masked to exactly them; false when they do not fit.
LEXOMAT_VBMI2 inline bool Place(const Planes& planes, __m512i firstTwo, __m512i third, char* out,
                                std::size_t& used, std::size_t capacity) {
  __m512i lanes = _mm512_permutex2var_epi8(planes.p[0], firstTwo, planes.p[1]);
  lanes = _mm512_mask_permutexvar_epi8(lanes, kInterleave.thirdLanes, third, planes.p[2]);
  const __mmask64 kept = _mm512_test_epi8_mask(lanes, lanes);
  const auto size = static_cast<std::size_t>(_mm_popcnt_u64(kept));
  if (used + size > capacity) return false;
  _mm512_mask_storeu_epi8(out + used, _bzhi_u64(~std::uint64_t{0}, static_cast<unsigned>(size)),
                          _mm512_maskz_compress_epi8(kept, lanes));
  used += size;
  return true;
}

}  // namespace

// Whole blocks while there are, then the rest under a mask; a part that would pass capacity is
// left to the caller whole. The parts are written out, so that every index stays in a register.
LEXOMAT_VBMI2 SpellProgress VbmiSpell(const HighSpellings& spellings, const char* src,
                                      std::size_t n, char* out, std::size_t used,
                                      std::size_t capacity) {
  __m512i tables[3][2];
  for (int k = 0; k < 3; ++k) {
    tables[k][0] = _mm512_load_si512(spellings.characters[k]);
    tables[k][1] = _mm512_load_si512(spellings.characters[k] + 64);
  }
  const __m512i firstTwo0 = _mm512_load_si512(kInterleave.firstTwo[0]);
  const __m512i firstTwo1 = _mm512_load_si512(kInterleave.firstTwo[1]);
  const __m512i firstTwo2 = _mm512_load_si512(kInterleave.firstTwo[2]);
  const __m512i third0 = _mm512_load_si512(kInterleave.third[0]);
  const __m512i third1 = _mm512_load_si512(kInterleave.third[1]);
  const __m512i third2 = _mm512_load_si512(kInterleave.third[2]);
  for (std::size_t i = 0; i < n; i += kBlock) {
    const std::size_t count = n - i < kBlock ? n - i : kBlock;
    const __mmask64 present = _bzhi_u64(~std::uint64_t{0}, static_cast<unsigned>(count));
    const Planes planes = Look(tables, _mm512_maskz_loadu_epi8(present, src + i));
    if (!Place(planes, firstTwo0, third0, out, used, capacity)) return {i, used};
    if (count <= kPart) break;
    if (!Place(planes, firstTwo1, third1, out, used, capacity)) return {i + kPart, used};
    if (count <= 2 * kPart) break;
    if (!Place(planes, firstTwo2, third2, out, used, capacity)) return {i + 2 * kPart, used};
  }
  return {n, used};
}

#else

SpellProgress VbmiSpell(const HighSpellings&, const char*, std::size_t, char*, std::size_t used,
                        std::size_t) {
  return {0, used};
}

#endif

}  // namespace lexomat
