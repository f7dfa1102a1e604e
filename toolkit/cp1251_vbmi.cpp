// The UTF-8 decoding of cp1251_vectors.cpp on AVX-512 with VBMI2, 64 bytes a block: the lanes'
// classes are mask registers, and the bytes of the characters' first lanes are packed by one
// compress. And the encoding into UTF-8, every byte's form looked up by two-table permutes and
// packed by one compress. Hand-written for that instruction set (Highway has no byte compress on it
// here) and used only where the processor has it.
#include "toolkit/cp1251_vectors.h"

#include "toolkit/cp1251.h"

#include <cstdint>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace lexomat::cp1251 {

#if defined(__x86_64__)

#define LEXOMAT_VBMI2 \
  __attribute__((target("avx512f,avx512bw,avx512vbmi,avx512vbmi2,popcnt,bmi,bmi2")))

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

namespace {

// The UTF-8 units of the bytes 0x80–0xFF, each byte's form by unit: its first, second and third
// unit (0 where the form is shorter), indexed by the low seven bits for the two-table permute.
struct UpperHalfForms {
  alignas(64) std::uint8_t unit[3][128];
  alignas(64) std::uint8_t three[128];  // 1 where the form takes three units
};

UpperHalfForms BuildUpperHalfForms() {
  UpperHalfForms forms{};
  for (int b = 0x80; b < 0x100; ++b) {
    const char32_t cp = kCodePoints[b];
    std::uint8_t* at[3] = {&forms.unit[0][b - 0x80], &forms.unit[1][b - 0x80],
                           &forms.unit[2][b - 0x80]};
    if (cp < 0x800) {
      *at[0] = static_cast<std::uint8_t>(0xC0 | (cp >> 6));
      *at[1] = static_cast<std::uint8_t>(0x80 | (cp & 0x3F));
      continue;
    }
    *at[0] = static_cast<std::uint8_t>(0xE0 | (cp >> 12));
    *at[1] = static_cast<std::uint8_t>(0x80 | ((cp >> 6) & 0x3F));
    *at[2] = static_cast<std::uint8_t>(0x80 | (cp & 0x3F));
    forms.three[b - 0x80] = 1;
  }
  return forms;
}

const UpperHalfForms& Forms() {
  static const UpperHalfForms forms = BuildUpperHalfForms();
  return forms;
}

// The 128-entry table at t, as two registers for the permute.
struct Table128 {
  __m512i low, high;
};

LEXOMAT_VBMI2 inline Table128 LoadTable(const std::uint8_t* t) {
  return {_mm512_loadu_si512(t), _mm512_loadu_si512(t + 64)};
}

// t[x & 0x7F] in the lanes of mask, zero elsewhere.
LEXOMAT_VBMI2 inline __m512i LookUp(const Table128& t, __mmask64 mask, __m512i x) {
  return _mm512_maskz_permutex2var_epi8(mask, t.low, x, t.high);
}

}  // namespace

// Two units more for each byte of the upper half, one more for those of three units.
LEXOMAT_VBMI2 std::size_t VbmiUtf8Size(const char* in, std::size_t n) {
  const Table128 three = LoadTable(Forms().three);
  std::size_t size = n;
  for (std::size_t i = 0; i < n; i += 64) {
    const __mmask64 inside = n - i >= 64 ? ~__mmask64{0} : (__mmask64{1} << (n - i)) - 1;
    const __m512i x = _mm512_maskz_loadu_epi8(inside, in + i);
    const __mmask64 high = _mm512_movepi8_mask(x);
    const __mmask64 long3 = _mm512_test_epi8_mask(LookUp(three, high, x), LookUp(three, high, x));
    size += static_cast<std::size_t>(_mm_popcnt_u64(high) + _mm_popcnt_u64(long3));
  }
  return size;
}

// Sixteen bytes a step, each spread over four lanes that take its form's units (the fourth lane
// and the units a form lacks stay zero, the first always counts), packed by one compress.
LEXOMAT_VBMI2 std::size_t VbmiEncodeUtf8(const char* in, std::size_t n, char* out,
                                         std::size_t room) {
  const UpperHalfForms& forms = Forms();
  const Table128 units[3] = {LoadTable(forms.unit[0]), LoadTable(forms.unit[1]),
                             LoadTable(forms.unit[2])};
  alignas(64) std::uint8_t spreadAt[64];
  for (int k = 0; k < 64; ++k) spreadAt[k] = static_cast<std::uint8_t>(k / 4);
  const __m512i spread = _mm512_load_si512(spreadAt);
  const __mmask64 first = 0x1111111111111111ull;
  const __mmask64 second = first << 1, third = first << 2;
  std::size_t o = 0;
  for (std::size_t i = 0; i < n; i += 16) {
    const __mmask64 inside = n - i >= 16 ? 0xFFFF : (__mmask64{1} << (n - i)) - 1;
    const __m512i x = _mm512_maskz_permutexvar_epi8(~__mmask64{0}, spread,
                                                    _mm512_maskz_loadu_epi8(inside, in + i));
    const __mmask64 high = _mm512_movepi8_mask(x);
    const __m512i formed = _mm512_or_si512(
        _mm512_or_si512(LookUp(units[0], first & high, x), LookUp(units[1], second & high, x)),
        _mm512_or_si512(LookUp(units[2], third & high, x),
                        _mm512_maskz_mov_epi8(first & ~high, x)));
    // The first lanes of the bytes beyond n are no units.
    const __mmask64 taken = _pdep_u64(inside, first);
    const __mmask64 keep = taken | (_mm512_test_epi8_mask(formed, formed) & ~first);
    const __m512i packed = _mm512_maskz_compress_epi8(keep, formed);
    const auto count = static_cast<std::size_t>(_mm_popcnt_u64(keep));
    if (o + 64 <= room) {
      _mm512_storeu_si512(out + o, packed);
    } else {
      // Near the end only the units themselves are stored, nothing beyond the room.
      _mm512_mask_storeu_epi8(out + o, (count == 64 ? 0 : __mmask64{1} << count) - 1, packed);
    }
    o += count;
  }
  return o;
}

#else

Progress VbmiDecodeCommonUtf8(const char*, std::size_t, char*) {
  return {};
}

std::size_t VbmiUtf8Size(const char*, std::size_t) {
  return 0;
}

std::size_t VbmiEncodeUtf8(const char*, std::size_t, char*, std::size_t) {
  return 0;
}

#endif

}  // namespace lexomat::cp1251
