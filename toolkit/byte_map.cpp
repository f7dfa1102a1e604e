// A 256-entry lookup on vectors: each visited row of the table (see byte_rows.h) is one 16-byte
// shuffle indexed by the low nibble of every byte, kept where the high nibble is that row's
// number. Compiled for every vector unit Highway knows and chosen at run time, so one binary
// uses AVX-512 or AVX2 where the processor has them and a 128-bit unit elsewhere.
#include "toolkit/byte_map.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "toolkit/generic_vectors.h"
#include "toolkit/large_string.h"
#include "toolkit/plain_byte_loops.h"
#include "toolkit/simd_target.h"
#include "toolkit/vbmi_lookup.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "toolkit/byte_map.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

namespace lexomat {

HWY_BEFORE_NAMESPACE();
namespace byte_map_kernels {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Eight bytes a step, all of a step's loads before its stores: the baseline target's map, and
// the 128-bit units' for a table whose lookup takes many operations.
void MapThrough(const ByteTable& table, const std::uint8_t* in, std::uint8_t* out, std::size_t n) {
  const unsigned char* t = table.data();
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const std::uint8_t* p = in + i;
    const std::uint8_t b0 = t[p[0]], b1 = t[p[1]], b2 = t[p[2]], b3 = t[p[3]];
    const std::uint8_t b4 = t[p[4]], b5 = t[p[5]], b6 = t[p[6]], b7 = t[p[7]];
    std::uint8_t* q = out + i;
    q[0] = b0, q[1] = b1, q[2] = b2, q[3] = b3, q[4] = b4, q[5] = b5, q[6] = b6, q[7] = b7;
  }
  plain::MapBytes(t, in + i, out + i, n - i);
}

#if HWY_TARGET == HWY_SCALAR
// One lane holds no 16-byte row to shuffle: the baseline target runs byte loops, eight bytes a
// step with one branch a step, all of a step's loads before its stores, and the compiler's
// generic vectors where a table is case flips; the plain loops beside them are their reference.

// Whether bad(i) is nonzero for some i below n, eight at a step.
template <class Bad>
HWY_INLINE bool AnyBad(std::size_t n, Bad bad) {
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    if ((bad(i) | bad(i + 1) | bad(i + 2) | bad(i + 3) | bad(i + 4) | bad(i + 5) | bad(i + 6) |
         bad(i + 7)) != 0) {
      return true;
    }
  }
  for (; i < n; ++i) {
    if (bad(i) != 0) return true;
  }
  return false;
}

using generic::Bytes16;

// The lanes of x whose case bit the flips change: a letter's bit where it is set (small) or clear
// (capital), as the flips choose.
template <bool kCapitals, bool kSmalls>
HWY_INLINE Bytes16 FlipBits(Bytes16 x, Bytes16 bit) {
  if constexpr (kCapitals && kSmalls) return bit;
  if constexpr (kCapitals) return ~x & bit;
  if constexpr (kSmalls) return x & bit;
  return Bytes16{};
}

// Sixteen bytes mapped by the case flips, all loaded before any is stored (in may be out); a
// lane holding a rare letter then takes the table's byte.
template <bool kCapitals, bool kSmalls>
HWY_INLINE void FlipStep(const ByteTable& table, std::uint64_t rare, const std::uint8_t* in,
                         std::uint8_t* out) {
  const Bytes16 x = generic::Load(in);
  const Bytes16 letter = ((x | 0x20) - 0x61 < 26) | (x >= 0xC0);
  const Bytes16 yo = generic::Eq(x | 0x10, generic::Set(0xB8));
  const Bytes16 bit = (letter & 0x20) | (yo & 0x10);
  const Bytes16 mapped = x ^ FlipBits<kCapitals, kSmalls>(x, bit);
  std::memcpy(out, &mapped, sizeof mapped);
  if (rare == 0) return;
  const Bytes16 uncommon = (x - 0x80 < 0x40) & ~yo;
  if (!generic::AnyNonzero(uncommon)) return;
  std::uint8_t bytes[generic::kLanes];
  std::memcpy(bytes, &x, sizeof bytes);
  for (std::uint32_t lanes = generic::MarkBits(uncommon); lanes != 0; lanes &= lanes - 1) {
    const int k = std::countr_zero(lanes);
    if ((rare >> (bytes[k] - 0x80)) & 1) out[k] = table[bytes[k]];
  }
}

// Sixteen bytes a step by the flips, the tail through the table.
template <bool kCapitals, bool kSmalls>
HWY_NOINLINE void MapFlips(const ByteTable& table, std::uint64_t rare, const std::uint8_t* in,
                           std::uint8_t* out, std::size_t n) {
  std::size_t i = 0;
  for (; i + generic::kLanes <= n; i += generic::kLanes) {
    FlipStep<kCapitals, kSmalls>(table, rare, in + i, out + i);
  }
  MapThrough(table, in + i, out + i, n - i);
}

// By the flips where the table has them, each choice of flips compiled apart.
HWY_INLINE void MapFlipsOrThrough(const ByteTable& table, const CaseFlips* flips,
                                  const std::uint8_t* in, std::uint8_t* out, std::size_t n) {
  if (flips == nullptr) return MapThrough(table, in, out, n);
  const std::uint64_t rare = flips->rare;
  if (flips->capitals && flips->smalls) return MapFlips<true, true>(table, rare, in, out, n);
  if (flips->capitals) return MapFlips<true, false>(table, rare, in, out, n);
  if (flips->smalls) return MapFlips<false, true>(table, rare, in, out, n);
  MapFlips<false, false>(table, rare, in, out, n);
}

void Map(const ByteTable& table, const ByteRows&, const CaseFlips* flips, const std::uint8_t* in,
         std::uint8_t* out, std::size_t n) {
  MapFlipsOrThrough(table, flips, in, out, n);
}

// The classes serve the vectors alone; here the flips or the table map.
void MapByClasses(const ByteTable& table, const ByteClasses&, const QuickClasses*,
                  const CaseFlips* flips, const std::uint8_t* in, std::uint8_t* out,
                  std::size_t n) {
  MapFlipsOrThrough(table, flips, in, out, n);
}

// Eight bytes a word, their high bits or-ed together.
bool AnyHigh(const std::uint8_t* in, std::size_t n) {
  std::size_t i = 0;
  std::uint64_t high = 0;
  for (; i + 8 <= n && high == 0; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, in + i, sizeof word);
    high = word & 0x8080808080808080;
  }
  return high != 0 || plain::AnyHighByte(in + i, n - i);
}

bool Equal(const ByteTable& table, const ByteRows&, const std::uint8_t* a, const std::uint8_t* b,
           std::size_t n) {
  const unsigned char* t = table.data();
  return !AnyBad(n, [&](std::size_t i) { return unsigned{t[a[i]]} ^ t[b[i]]; });
}

bool Fits(const ByteTable& table, const ByteRows&, const std::uint8_t* mask,
          const std::uint8_t* word, std::size_t n, std::uint8_t wildcard) {
  const unsigned char* t = table.data();
  return !AnyBad(n, [&](std::size_t i) {
    const unsigned m = t[mask[i]];
    return unsigned{m != wildcard} & unsigned{t[word[i]] != m};
  });
}

// Nonzero where y is neither x nor, when x is a letter of the Latin or the main Cyrillic alphabet
// or ё, its other case, told by range compares on the compiler's generic vectors: the quick test
// of the vector targets, without their nibble lookups. Zero there is certain.
HWY_INLINE Bytes16 NotCaseTwins(Bytes16 x, Bytes16 y) {
  const Bytes16 latin = (x | 0x20) - 0x61 < 26;
  const Bytes16 cyrillic = x >= 0xC0;
  const Bytes16 yo = generic::Eq(x | 0x10, generic::Set(0xB8));
  const Bytes16 twinBit = ((latin | cyrillic) & 0x20) | (yo & 0x10);
  const Bytes16 diff = x ^ y;
  return diff & ~generic::Eq(diff, twinBit);
}

// Whether misfit(i) is zero for every i below n, sixteen at a time first tested with
// quick(x, y) on the vectors at i, which is zero where they fit for certain.
template <class Quick, class Misfit>
HWY_INLINE bool AllFitQuick(const std::uint8_t* x, const std::uint8_t* y, std::size_t n,
                            const Quick& quick, const Misfit& misfit) {
  const auto fit = [&](std::size_t at, std::size_t count) {
    return !AnyBad(count, [&](std::size_t k) { return misfit(at + k); });
  };
  std::size_t i = 0;
  for (; i + generic::kLanes <= n; i += generic::kLanes) {
    const Bytes16 misfits = quick(generic::Load(x + i), generic::Load(y + i));
    if (generic::AnyNonzero(misfits) && !fit(i, generic::kLanes)) return false;
  }
  return fit(i, n - i);
}

bool EqualPaired(const ByteTable& table, const ByteRows& rows, const std::uint8_t* a,
                 const std::uint8_t* b, std::size_t n, bool twins) {
  if (!twins) return Equal(table, rows, a, b, n);
  const unsigned char* t = table.data();
  return AllFitQuick(a, b, n, NotCaseTwins,
                     [&](std::size_t i) { return unsigned{t[a[i]]} ^ t[b[i]]; });
}

bool FitsPaired(const ByteTable& table, const ByteRows& rows, const std::uint8_t* mask,
                const std::uint8_t* word, std::size_t n, std::uint8_t wildcard,
                const std::uint8_t* wildcards, bool twins) {
  if (!twins) return Fits(table, rows, mask, word, n, wildcard);
  const Bytes16 wild0 = generic::Set(wildcards[0]), wild1 = generic::Set(wildcards[1]);
  const Bytes16 wildOn = generic::Set(wildcards[2]);
  const unsigned char* t = table.data();
  return AllFitQuick(
      mask, word, n,
      [&](Bytes16 m, Bytes16 w) {
        const Bytes16 wild = (generic::Eq(m, wild0) | generic::Eq(m, wild1)) & wildOn;
        return NotCaseTwins(m, w) & ~wild;
      },
      [&](std::size_t i) {
        const unsigned m = t[mask[i]];
        return unsigned{m != wildcard} & unsigned{t[word[i]] != m};
      });
}
#else
using D = hn::ScalableTag<std::uint8_t>;
using V = hn::Vec<D>;

// Flips bit 5 of the bytes of x0 … x3 that lie in a flipped alphabet, each alphabet tested on
// the bytes as they came (a flipped capital is no small letter).
HWY_INLINE void FlipLetters(D d, const ByteRows& rows, V& x0, V& x1, V& x2, V& x3) {
  const hn::RebindToSigned<D> di;
  const V or0 = hn::Set(d, rows.flipOr[0]), or1 = hn::Set(d, rows.flipOr[1]);
  const V bias0 = hn::Set(d, rows.flipBias[0]), bias1 = hn::Set(d, rows.flipBias[1]);
  const auto limit0 = hn::BitCast(di, hn::Set(d, rows.flipLimit[0]));
  const auto limit1 = hn::BitCast(di, hn::Set(d, rows.flipLimit[1]));
  const V bit5 = hn::Set(d, 0x20);
  auto flip = [&](V x) {
    const auto in0 = hn::Lt(hn::BitCast(di, hn::Add(hn::Or(x, or0), bias0)), limit0);
    const auto in1 = hn::Lt(hn::BitCast(di, hn::Add(hn::Or(x, or1), bias1)), limit1);
    return hn::Xor(x, hn::IfThenElseZero(hn::RebindMask(d, hn::Or(in0, in1)), bit5));
  };
  x0 = flip(x0);
  x1 = flip(x1);
  x2 = flip(x2);
  x3 = flip(x3);
}

// Each byte of x0 … x3 in a flipped alphabet has bit 5 flipped, then each byte whose row is
// visited becomes table[byte] (the visited rows never meet a flipped letter or its image); the
// others stay. Four vectors share every row's loads and loop step, which would otherwise take a
// third of the instructions, and their shuffles overlap.
HWY_INLINE void Lookup(D d, const ByteRows& rows, V& x0, V& x1, V& x2, V& x3) {
  if (rows.flips) FlipLetters(d, rows, x0, x1, x2, x3);
  const V lowNibble = hn::Set(d, 0x0F);
  const V lo0 = hn::And(x0, lowNibble), lo1 = hn::And(x1, lowNibble);
  const V lo2 = hn::And(x2, lowNibble), lo3 = hn::And(x3, lowNibble);
  const V hi0 = hn::ShiftRight<4>(x0), hi1 = hn::ShiftRight<4>(x1);
  const V hi2 = hn::ShiftRight<4>(x2), hi3 = hn::ShiftRight<4>(x3);
  for (std::size_t k = 0; k < rows.count; ++k) {
    const V entries = hn::LoadDup128(d, rows.entries[k]);
    const V number = hn::LoadDup128(d, rows.number[k]);
    x0 = hn::IfThenElse(hn::Eq(hi0, number), hn::TableLookupBytes(entries, lo0), x0);
    x1 = hn::IfThenElse(hn::Eq(hi1, number), hn::TableLookupBytes(entries, lo1), x1);
    x2 = hn::IfThenElse(hn::Eq(hi2, number), hn::TableLookupBytes(entries, lo2), x2);
    x3 = hn::IfThenElse(hn::Eq(hi3, number), hn::TableLookupBytes(entries, lo3), x3);
  }
}

// The last n < 4 * Lanes bytes of one input or two, zero-padded.
struct Tail {
  alignas(64) std::uint8_t a[4 * HWY_MAX_BYTES] = {};
  alignas(64) std::uint8_t b[4 * HWY_MAX_BYTES] = {};
};

// Maps four vectors from in to out.
HWY_INLINE void MapStep(D d, const ByteRows& rows, const std::uint8_t* in, std::uint8_t* out) {
  const std::size_t lanes = hn::Lanes(d);
  V x0 = hn::LoadU(d, in), x1 = hn::LoadU(d, in + lanes);
  V x2 = hn::LoadU(d, in + 2 * lanes), x3 = hn::LoadU(d, in + 3 * lanes);
  Lookup(d, rows, x0, x1, x2, x3);
  hn::StoreU(x0, d, out);
  hn::StoreU(x1, d, out + lanes);
  hn::StoreU(x2, d, out + 2 * lanes);
  hn::StoreU(x3, d, out + 3 * lanes);
}

// On a 128-bit unit the byte loop, a load of the table a byte, outruns a lookup of more than
// about thirty operations a vector: three a row where the unit blends bytes in one, five where it
// takes three (SSSE3, and the emulated baseline), beside three for the nibbles and nine for the
// flipped alphabets. A wider unit's vector holds bytes enough to win.
HWY_INLINE bool ByteLoopFaster(const ByteRows& rows) {
#if HWY_TARGET == HWY_SSSE3 || HWY_TARGET == HWY_EMU128
  constexpr std::size_t kRowOperations = 5;
#else
  constexpr std::size_t kRowOperations = 3;
#endif
  const std::size_t operations = 3 + kRowOperations * rows.count + (rows.flips ? 9 : 0);
  return HWY_MAX_BYTES == 16 && operations > 32;
}

// The flips serve the baseline target alone.
void Map(const ByteTable& table, const ByteRows& rows, const CaseFlips*, const std::uint8_t* in,
         std::uint8_t* out, std::size_t n) {
  if (ByteLoopFaster(rows)) return MapThrough(table, in, out, n);
  const D d;
  const std::size_t step = 4 * hn::Lanes(d);
  std::size_t i = 0;
  for (; i + step <= n; i += step) MapStep(d, rows, in + i, out + i);
  if (i == n) return;
  Tail tail;
  std::memcpy(tail.a, in + i, n - i);
  MapStep(d, rows, tail.a, tail.a);
  std::memcpy(out + i, tail.a, n - i);
}

// The four lookups of a class cover, loaded once per call.
struct ClassLookups {
  V rows, columns, low, high;
};

// table[index & 15], or zero where index has bit 7: what x86's byte shuffle does with any index;
// elsewhere, the emulated baseline target on x86 included, an index of 16 or more gives zero, so
// it is masked first.
HWY_INLINE V ShuffleAsX86(D d, V table, V index) {
#if HWY_ARCH_X86 && HWY_TARGET != HWY_EMU128
  (void)d;
  return hn::TableLookupBytesOr0(table, index);
#else
  const hn::RebindToSigned<D> di;
  const auto bit7 = hn::RebindMask(d, hn::Lt(hn::BitCast(di, index), hn::Zero(di)));
  return hn::IfThenZeroElse(bit7, hn::TableLookupBytes(table, hn::And(index, hn::Set(d, 0x0F))));
#endif
}

// x with change added, or xor-ed.
template <bool kXor>
HWY_INLINE V Changed(V x, V change) {
  if constexpr (kXor) return hn::Xor(x, change);
  return hn::Add(x, change);
}

// Twelve operations a vector: the class from its row's and its column's, then the two changes.
// The low lookup gives zero for a class with bit 7, as the cover expects. Where no class has bit
// 3, the high index is shifted by 16-bit lanes alone, one operation fewer: a lane's other byte
// brings only its low bits, of which the lookup reads bit 3 (as bit 7, which would give zero).
// Where the high bytes stay, the column index is not masked either: a byte with bit 7 looks up
// class 0, which changes nothing.
template <bool kXor, bool kBitThreeUnused, bool kHighBytesStay>
HWY_INLINE V ClassMapped(D d, const ClassLookups& k, V x) {
  const V lowNibble = hn::Set(d, 0x0F);
  const V column = kHighBytesStay ? ShuffleAsX86(d, k.columns, x)
                                  : hn::TableLookupBytes(k.columns, hn::And(x, lowNibble));
  const V cls = hn::And(hn::TableLookupBytes(k.rows, hn::ShiftRight<4>(x)), column);
  const V low = ShuffleAsX86(d, k.low, cls);
  const hn::Repartition<std::uint16_t, D> d16;
  const V shifted = kBitThreeUnused ? hn::BitCast(d, hn::ShiftRight<4>(hn::BitCast(d16, cls)))
                                    : hn::ShiftRight<4>(cls);
  const V high = ShuffleAsX86(d, k.high, shifted);
  return Changed<kXor>(x, Changed<kXor>(low, high));
}

template <bool kXor, bool kBitThreeUnused, bool kHighBytesStay>
HWY_INLINE void ClassStep(D d, const ClassLookups& k, const std::uint8_t* in, std::uint8_t* out) {
  const std::size_t lanes = hn::Lanes(d);
  const V x0 = hn::LoadU(d, in), x1 = hn::LoadU(d, in + lanes);
  const V x2 = hn::LoadU(d, in + 2 * lanes), x3 = hn::LoadU(d, in + 3 * lanes);
  hn::StoreU(ClassMapped<kXor, kBitThreeUnused, kHighBytesStay>(d, k, x0), d, out);
  hn::StoreU(ClassMapped<kXor, kBitThreeUnused, kHighBytesStay>(d, k, x1), d, out + lanes);
  hn::StoreU(ClassMapped<kXor, kBitThreeUnused, kHighBytesStay>(d, k, x2), d, out + 2 * lanes);
  hn::StoreU(ClassMapped<kXor, kBitThreeUnused, kHighBytesStay>(d, k, x3), d, out + 3 * lanes);
}

// The quick class of x, whose bits 4-7 mark a byte that the quick change does not map.
HWY_INLINE V QuickClass(D d, const ClassLookups& q, V x) {
  return hn::And(hn::TableLookupBytes(q.rows, hn::ShiftRight<4>(x)),
                 hn::TableLookupBytes(q.columns, hn::And(x, hn::Set(d, 0x0F))));
}

// Maps four vectors by the quick classes, eight operations a vector, unless one of their bytes is
// marked: then nothing is stored and the step is the full classes'.
template <bool kXor>
HWY_INLINE bool QuickStep(D d, const ClassLookups& q, const std::uint8_t* in, std::uint8_t* out) {
  const std::size_t lanes = hn::Lanes(d);
  const V x0 = hn::LoadU(d, in), x1 = hn::LoadU(d, in + lanes);
  const V x2 = hn::LoadU(d, in + 2 * lanes), x3 = hn::LoadU(d, in + 3 * lanes);
  const V c0 = QuickClass(d, q, x0), c1 = QuickClass(d, q, x1);
  const V c2 = QuickClass(d, q, x2), c3 = QuickClass(d, q, x3);
  const V marked = hn::And(hn::Or(hn::Or(c0, c1), hn::Or(c2, c3)), hn::Set(d, 0xF0));
  if (!hn::AllTrue(d, hn::Eq(marked, hn::Zero(d)))) return false;
  // No class has bits 4-7 now, so each index is below 16 on every target.
  hn::StoreU(Changed<kXor>(x0, hn::TableLookupBytes(q.low, c0)), d, out);
  hn::StoreU(Changed<kXor>(x1, hn::TableLookupBytes(q.low, c1)), d, out + lanes);
  hn::StoreU(Changed<kXor>(x2, hn::TableLookupBytes(q.low, c2)), d, out + 2 * lanes);
  hn::StoreU(Changed<kXor>(x3, hn::TableLookupBytes(q.low, c3)), d, out + 3 * lanes);
  return true;
}

// After a step that the quick classes could not map, this many steps go to the full classes
// untested, twice as many after each such step that follows a stretch, up to a limit: so a text
// full of marked bytes costs the full classes and next to nothing.
constexpr std::size_t kFullStepsAfterMarked = 64;
constexpr std::size_t kFullStepsAtMost = 64 * 64;

HWY_INLINE ClassLookups LookupsOf(D d, const ByteClasses& classes) {
  return {hn::LoadDup128(d, classes.rowClass), hn::LoadDup128(d, classes.columnClass),
          hn::LoadDup128(d, classes.lowChange), hn::LoadDup128(d, classes.highChange)};
}

// Maps the first n bytes by the full classes, the step's multiple of them directly and the rest
// by way of a zero-padded tail; n may be below a step. A call of its own, so that its loop holds
// the full lookups in registers beside nothing else.
template <bool kXor, bool kBitThreeUnused, bool kHighBytesStay>
HWY_NOINLINE void MapByFullClasses(const ByteClasses& classes, const std::uint8_t* in,
                                   std::uint8_t* out, std::size_t n) {
  const D d;
  const ClassLookups k = LookupsOf(d, classes);
  const std::size_t step = 4 * hn::Lanes(d);
  std::size_t i = 0;
  for (; i + step <= n; i += step)
    ClassStep<kXor, kBitThreeUnused, kHighBytesStay>(d, k, in + i, out + i);
  if (i == n) return;
  Tail tail;
  std::memcpy(tail.a, in + i, n - i);
  ClassStep<kXor, kBitThreeUnused, kHighBytesStay>(d, k, tail.a, tail.a);
  std::memcpy(out + i, tail.a, n - i);
}

// With quick classes, each step is tried by them first; one that they cannot map starts a
// stretch of full steps.
template <bool kXor, bool kBitThreeUnused, bool kHighBytesStay, bool kQuick>
HWY_INLINE void MapClassesWith(const ByteClasses& classes, const QuickClasses* quick,
                               const std::uint8_t* in, std::uint8_t* out, std::size_t n) {
  if constexpr (!kQuick) {
    return MapByFullClasses<kXor, kBitThreeUnused, kHighBytesStay>(classes, in, out, n);
  }
  const D d;
  const ClassLookups q = LookupsOf(d, *quick);
  const std::size_t step = 4 * hn::Lanes(d);
  std::size_t i = 0, fullSteps = kFullStepsAfterMarked;
  bool afterStretch = false;
  while (i + step <= n) {
    if (QuickStep<kXor>(d, q, in + i, out + i)) {
      i += step;
      fullSteps = kFullStepsAfterMarked;
      afterStretch = false;
      continue;
    }
    if (afterStretch) fullSteps = std::min(2 * fullSteps, kFullStepsAtMost);
    const std::size_t stretch = std::min(fullSteps * step, (n - i) / step * step);
    MapByFullClasses<kXor, kBitThreeUnused, kHighBytesStay>(classes, in + i, out + i, stretch);
    i += stretch;
    afterStretch = true;
  }
  if (i < n)
    MapByFullClasses<kXor, kBitThreeUnused, kHighBytesStay>(classes, in + i, out + i, n - i);
}

// MapClassesWith instantiated for the flags given, the ones chosen so far as kChosen.
template <bool... kChosen, class... Flags>
HWY_INLINE void MapClassesChosen(const ByteClasses& classes, const QuickClasses* quick,
                                 const std::uint8_t* in, std::uint8_t* out, std::size_t n,
                                 bool flag, Flags... rest) {
  if constexpr (sizeof...(rest) == 0) {
    if (flag) return MapClassesWith<kChosen..., true>(classes, quick, in, out, n);
    MapClassesWith<kChosen..., false>(classes, quick, in, out, n);
  } else {
    if (flag) return MapClassesChosen<kChosen..., true>(classes, quick, in, out, n, rest...);
    MapClassesChosen<kChosen..., false>(classes, quick, in, out, n, rest...);
  }
}

void MapByClasses(const ByteTable&, const ByteClasses& classes, const QuickClasses* quick,
                  const CaseFlips*, const std::uint8_t* in, std::uint8_t* out, std::size_t n) {
  MapClassesChosen(classes, quick, in, out, n, classes.xorChanges, classes.bitThreeUnused,
                   classes.highBytesStay, quick != nullptr);
}

// Four vectors or-ed per test: the scan runs at the rate of the loads.
bool AnyHigh(const std::uint8_t* in, std::size_t n) {
  const D d;
  const std::size_t lanes = hn::Lanes(d);
  const V highBit = hn::Set(d, 0x80);
  auto high = [&](V v) { return !hn::AllTrue(d, hn::Eq(hn::And(v, highBit), hn::Zero(d))); };
  std::size_t i = 0;
  for (; i + 4 * lanes <= n; i += 4 * lanes) {
    const V v = hn::Or(hn::Or(hn::LoadU(d, in + i), hn::LoadU(d, in + i + lanes)),
                       hn::Or(hn::LoadU(d, in + i + 2 * lanes), hn::LoadU(d, in + i + 3 * lanes)));
    if (high(v)) return true;
  }
  for (; i + lanes <= n; i += lanes) {
    if (high(hn::LoadU(d, in + i))) return true;
  }
  if (i == n) return false;
  Tail tail;
  std::memcpy(tail.a, in + i, n - i);
  return high(hn::Load(d, tail.a));
}

// Calls misfit(mapped a, mapped b) on two vectors of each input at a time, the tail zero-padded
// alike on both sides; true when it gives zero everywhere.
template <class Misfit>
HWY_INLINE bool AllFit(const ByteRows& rows, const std::uint8_t* a, const std::uint8_t* b,
                       std::size_t n, Misfit misfit) {
  const D d;
  const std::size_t lanes = hn::Lanes(d);
  auto fit = [&](const std::uint8_t* x, const std::uint8_t* y) {
    V a0 = hn::LoadU(d, x), a1 = hn::LoadU(d, x + lanes);
    V b0 = hn::LoadU(d, y), b1 = hn::LoadU(d, y + lanes);
    Lookup(d, rows, a0, a1, b0, b1);
    return hn::AllTrue(d, hn::Eq(hn::Or(misfit(a0, b0), misfit(a1, b1)), hn::Zero(d)));
  };
  std::size_t i = 0;
  for (; i + 2 * lanes <= n; i += 2 * lanes) {
    if (!fit(a + i, b + i)) return false;
  }
  if (i == n) return true;
  Tail tail;
  std::memcpy(tail.a, a + i, n - i);
  std::memcpy(tail.b, b + i, n - i);
  return fit(tail.a, tail.b);
}

bool Equal(const ByteTable&, const ByteRows& rows, const std::uint8_t* a, const std::uint8_t* b,
           std::size_t n) {
  return AllFit(rows, a, b, n, [](V x, V y) { return hn::Xor(x, y); });
}

bool Fits(const ByteTable&, const ByteRows& rows, const std::uint8_t* mask,
          const std::uint8_t* word, std::size_t n, std::uint8_t wildcard) {
  const D d;
  const V wild = hn::Set(d, wildcard);
  return AllFit(rows, mask, word, n, [&](V m, V w) {
    return hn::AndNot(hn::VecFromMask(d, hn::Eq(m, wild)), hn::Xor(m, w));
  });
}

// The bit that tells a letter from its other case, found for a byte x by two lookups of classes:
// the class of x's row (its high nibble) and of its column (its low nibble) meet in one bit only
// for a letter, and that bit gives the difference. Rows 4–7 hold the Latin letters, a column range
// in each pair of rows; rows C–F the Cyrillic ones, every column; rows A and B hold Ё and ё in
// column 8.
alignas(16) constexpr std::uint8_t kRowClass[16] = {0, 0, 0, 0, 1, 2, 1, 2, 0, 0, 8, 8, 4, 4, 4, 4};
alignas(16) constexpr std::uint8_t kColumnClass[16] = {
    2 | 4,         1 | 2 | 4, 1 | 2 | 4, 1 | 2 | 4, 1 | 2 | 4, 1 | 2 | 4, 1 | 2 | 4, 1 | 2 | 4,
    1 | 2 | 4 | 8, 1 | 2 | 4, 1 | 2 | 4, 1 | 4,     1 | 4,     1 | 4,     1 | 4,     1 | 4};
alignas(16) constexpr std::uint8_t kClassDifference[16] = {0,    0x20, 0x20, 0, 0x20, 0, 0, 0,
                                                           0x10, 0,    0,    0, 0,    0, 0, 0};

// Nonzero where y is neither x nor, when x is a letter of the Latin or the main Cyrillic alphabet
// or ё, its other case: the pairs that make up nearly all of a text, told without a lookup of the
// table's rows. Zero there is certain; nonzero leaves the lane to the partner lookup.
HWY_INLINE V NotCaseTwins(D d, V x, V y) {
  const V rows = hn::LoadDup128(d, kRowClass), columns = hn::LoadDup128(d, kColumnClass);
  const V differences = hn::LoadDup128(d, kClassDifference);
  const V lowNibble = hn::Set(d, 0x0F);
  const V classes = hn::And(hn::TableLookupBytes(rows, hn::ShiftRight<4>(x)),
                            hn::TableLookupBytes(columns, hn::And(x, lowNibble)));
  const V diff = hn::Xor(x, y);
  const auto twins = hn::Eq(diff, hn::TableLookupBytes(differences, classes));
  return hn::AndNot(hn::VecFromMask(d, twins), diff);
}

// Calls misfit(x, partner of x, y) on four vectors of each input at a time, only x looked up,
// the tail zero-padded alike on both sides; true when it gives zero everywhere. With twins, a
// table that pairs every letter with its other case, the step is first tested with
// quick(x, y), which is zero where the lane fits for certain, and looked up only when it is not
// zero everywhere.
// The partner lookup of one step: a call of its own, so that the quick test's loop keeps its
// vectors in registers instead of saving them for it.
template <class Misfit>
HWY_NOINLINE bool StepFitsLookedUp(const ByteRows& partners, const std::uint8_t* p,
                                   const std::uint8_t* q, const Misfit& misfit) {
  const D d;
  const std::size_t lanes = hn::Lanes(d);
  const V x0 = hn::LoadU(d, p), x1 = hn::LoadU(d, p + lanes);
  const V x2 = hn::LoadU(d, p + 2 * lanes), x3 = hn::LoadU(d, p + 3 * lanes);
  V p0 = x0, p1 = x1, p2 = x2, p3 = x3;
  Lookup(d, partners, p0, p1, p2, p3);
  const V m01 = hn::Or(misfit(x0, p0, hn::LoadU(d, q)), misfit(x1, p1, hn::LoadU(d, q + lanes)));
  const V m23 = hn::Or(misfit(x2, p2, hn::LoadU(d, q + 2 * lanes)),
                       misfit(x3, p3, hn::LoadU(d, q + 3 * lanes)));
  return hn::AllTrue(d, hn::Eq(hn::Or(m01, m23), hn::Zero(d)));
}

template <class Misfit, class Quick>
HWY_INLINE bool StepFitsPaired(D d, const ByteRows& partners, const std::uint8_t* p,
                               const std::uint8_t* q, bool twins, const Misfit& misfit,
                               const Quick& quick) {
  if (twins) {
    const std::size_t lanes = hn::Lanes(d);
    V misfits = quick(hn::LoadU(d, p), hn::LoadU(d, q));
#pragma GCC unroll 3
    for (std::size_t k = 1; k < 4; ++k) {
      misfits = hn::Or(misfits, quick(hn::LoadU(d, p + k * lanes), hn::LoadU(d, q + k * lanes)));
    }
    if (hn::AllTrue(d, hn::Eq(misfits, hn::Zero(d)))) return true;
  }
  return StepFitsLookedUp(partners, p, q, misfit);
}

template <class Misfit, class Quick>
HWY_INLINE bool AllFitPaired(const ByteRows& partners, const std::uint8_t* x, const std::uint8_t* y,
                             std::size_t n, bool twins, const Misfit& misfit, const Quick& quick) {
  const D d;
  const std::size_t step = 4 * hn::Lanes(d);
  std::size_t i = 0;
  for (; i + step <= n; i += step) {
    if (!StepFitsPaired(d, partners, x + i, y + i, twins, misfit, quick)) return false;
  }
  if (i == n) return true;
  Tail tail;
  std::memcpy(tail.a, x + i, n - i);
  std::memcpy(tail.b, y + i, n - i);
  return StepFitsPaired(d, partners, tail.a, tail.b, twins, misfit, quick);
}

// Nonzero where y is neither x nor its partner.
HWY_INLINE V NeitherOf(V x, V partner, V y) {
  const D d;
  return hn::Not(hn::VecFromMask(d, hn::Or(hn::Eq(y, x), hn::Eq(y, partner))));
}

bool EqualPaired(const ByteTable&, const ByteRows& partners, const std::uint8_t* a,
                 const std::uint8_t* b, std::size_t n, bool twins) {
  const D d;
  return AllFitPaired(partners, a, b, n, twins, NeitherOf,
                      [&](V x, V y) { return NotCaseTwins(d, x, y); });
}

// wild(m): 0xFF where the mask byte m is a wildcard.
template <class Wild>
HWY_INLINE bool FitsPairedWith(const ByteRows& partners, const std::uint8_t* mask,
                               const std::uint8_t* word, std::size_t n, bool twins,
                               const Wild& wild) {
  const D d;
  return AllFitPaired(
      partners, mask, word, n, twins,
      [&](V m, V partner, V w) { return hn::AndNot(wild(m), NeitherOf(m, partner, w)); },
      [&](V m, V w) { return hn::AndNot(wild(m), NotCaseTwins(d, m, w)); });
}

// wildcards: the bytes that map to the wildcard, up to two (a repeated one when one, and no byte
// at all when none: then the second is flagged by wildcards[2]). A wildcard of one form, the
// common case, takes one compare.
bool FitsPaired(const ByteTable&, const ByteRows& partners, const std::uint8_t* mask,
                const std::uint8_t* word, std::size_t n, std::uint8_t,
                const std::uint8_t* wildcards, bool twins) {
  const D d;
  const V wild0 = hn::Set(d, wildcards[0]), wild1 = hn::Set(d, wildcards[1]);
  if (wildcards[0] == wildcards[1] && wildcards[2] == 0xFF) {
    return FitsPairedWith(partners, mask, word, n, twins,
                          [&](V m) { return hn::VecFromMask(d, hn::Eq(m, wild0)); });
  }
  const V wildOn = hn::Set(d, wildcards[2]);
  return FitsPairedWith(partners, mask, word, n, twins, [&](V m) {
    return hn::And(hn::VecFromMask(d, hn::Or(hn::Eq(m, wild0), hn::Eq(m, wild1))), wildOn);
  });
}

#endif  // HWY_TARGET == HWY_SCALAR
}  // namespace HWY_NAMESPACE
}  // namespace byte_map_kernels
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace byte_map_kernels {
HWY_EXPORT(Map);
HWY_EXPORT(MapByClasses);
HWY_EXPORT(AnyHigh);
HWY_EXPORT(Equal);
HWY_EXPORT(Fits);
HWY_EXPORT(EqualPaired);
HWY_EXPORT(FitsPaired);
}  // namespace byte_map_kernels

namespace {

const std::uint8_t* Bytes(const char* p) {
  return reinterpret_cast<const std::uint8_t*>(p);
}

}  // namespace

// The two-table permute, where the processor has it, maps any table at the rate of a copy; the
// classes or the rows, whichever takes fewer operations, serve every other vector unit.
void MapBytes(const ByteMap& map, const char* src, char* dst, std::size_t n) {
  auto* out = reinterpret_cast<std::uint8_t*>(dst);
  if (VbmiChosen()) return VbmiMapBytes(map.table().data(), Bytes(src), out, n);
  if (map.classes()) {
    return HWY_DYNAMIC_DISPATCH(byte_map_kernels::MapByClasses)(
        map.table(), *map.classes(), map.quickClasses(), map.caseFlips(), Bytes(src), out, n);
  }
  HWY_DYNAMIC_DISPATCH(byte_map_kernels::Map)
  (map.table(), map.rows(), map.caseFlips(), Bytes(src), out, n);
}

// A table for one call takes its rows only: its partners serve the comparisons alone.
void MapBytes(const ByteTable& table, const char* src, char* dst, std::size_t n) {
  auto* out = reinterpret_cast<std::uint8_t*>(dst);
  if (VbmiChosen()) return VbmiMapBytes(table.data(), Bytes(src), out, n);
  HWY_DYNAMIC_DISPATCH(byte_map_kernels::Map)
  (table, MappingRowsOf(table), nullptr, Bytes(src), out, n);
}

bool AnyHighByte(std::string_view text) {
  return HWY_DYNAMIC_DISPATCH(byte_map_kernels::AnyHigh)(Bytes(text.data()), text.size());
}

// Mapped straight into the result's storage, so each byte is stored once.
std::string MappedCopy(const ByteMap& map, std::string_view text) {
  return FilledString(text.size(),
                      [&](char* out, std::size_t n) { MapBytes(map, text.data(), out, n); });
}

std::string MappedCopy(const ByteTable& table, std::string_view text) {
  return FilledString(text.size(),
                      [&](char* out, std::size_t n) { MapBytes(table, text.data(), out, n); });
}

// The partners are worked out when every class of bytes that the table maps alike has two
// members at most and the table folds (maps each byte to one that it maps to itself).
// The rows' lookup takes three operations a row, beside three for the nibbles and nine for the
// flipped alphabets; the classes' takes twelve, whatever the table.
ByteMap::ByteMap(const ByteTable& table) : table_(table), rows_(MappingRowsOf(table)) {
  const std::size_t rowOperations = 3 + 3 * rows_.count + (rows_.flips ? 9 : 0);
  if (rowOperations > 12) classes_ = ClassesOf(table);
  if (classes_) quick_ = QuickClassesOf(table, *classes_);
  flips_ = CaseFlipsOf(table);
  std::array<int, 256> first;
  first.fill(-1);
  ByteTable partner = kSameByte;
  for (int b = 0; b < 256; ++b) {
    const unsigned char to = table[b];
    if (table[to] != to) return;
    const int other = first[to];
    if (other < 0) {
      first[to] = b;
      continue;
    }
    if (partner[other] != other) return;  // a third member
    partner[other] = static_cast<unsigned char>(b);
    partner[b] = static_cast<unsigned char>(other);
  }
  partner_ = partner;
  partnerRows_ = MappingRowsOf(partner_);
  paired_ = true;
  twins_ = true;
  auto twins = [&](int capital, int small) {
    if (partner_[capital] != small) twins_ = false;
  };
  for (int i = 0; i < 26; ++i) twins(0x41 + i, 0x61 + i);
  for (int i = 0; i < 32; ++i) twins(0xC0 + i, 0xE0 + i);
  twins(0xA8, 0xB8);
}

bool EqualMapped(const ByteMap& map, const char* a, const char* b, std::size_t n) {
  if (map.paired_) {
    return HWY_DYNAMIC_DISPATCH(byte_map_kernels::EqualPaired)(map.table(), map.partnerRows_,
                                                               Bytes(a), Bytes(b), n, map.twins_);
  }
  return HWY_DYNAMIC_DISPATCH(byte_map_kernels::Equal)(map.table(), map.rows(), Bytes(a), Bytes(b),
                                                       n);
}

bool FitsMapped(const ByteMap& map, const char* mask, const char* word, std::size_t n,
                unsigned char wildcard) {
  if (map.paired_) {
    // A folding table maps to the wildcard only the members of its class, if it maps the wildcard
    // to itself.
    const bool any = map.table()[wildcard] == wildcard;
    const std::uint8_t wildcards[3] = {wildcard, map.partner_[wildcard],
                                       static_cast<std::uint8_t>(any ? 0xFF : 0)};
    return HWY_DYNAMIC_DISPATCH(byte_map_kernels::FitsPaired)(map.table(), map.partnerRows_,
                                                              Bytes(mask), Bytes(word), n, wildcard,
                                                              wildcards, map.twins_);
  }
  return HWY_DYNAMIC_DISPATCH(byte_map_kernels::Fits)(map.table(), map.rows(), Bytes(mask),
                                                      Bytes(word), n, wildcard);
}
#endif  // HWY_ONCE

}  // namespace lexomat
