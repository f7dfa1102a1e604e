// Windows-1251 to UTF-8 on the vector units Highway knows, for every byte. Each byte's form is
// its last unit, one more before it where the form has two units or more, and E2 first where it
// has three (every form of three units starts so): both units come by arithmetic for the letters
// of C0–FF, by four 16-entry shuffles each for 0x80–0xBF, and ASCII stands as it is. Then each
// group of four bytes, whose lengths make one of 81 patterns, is put together by one shuffle of
// its half block's [units before the last, last units], picked by that pattern, the E2 units
// coming from the shuffle's own indices. Whole vectors run while their forms fit, then 16-byte
// blocks, and the last bytes go through a padded copy.
// The baseline targets, without a byte shuffle or emulating one, leave everything to the scalar
// codec, and so do SSSE3 and SSE4, where its word a byte measured faster than these vectors;
// AVX-512 without VBMI2 runs AVX2's.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "toolkit/cp1251_forms.h"
#include "toolkit/cp1251_vectors.h"
#include "toolkit/simd_target.h"

#ifndef LEXOMAT_CP1251_UTF8_TABLES
#define LEXOMAT_CP1251_UTF8_TABLES
namespace lexomat::cp1251::utf8_tables {

constexpr bool EveryLongFormStartsWithE2() {
  for (int b = 0; b < 256; ++b) {
    if (forms::FormOf(b).length == 3 && forms::FormOf(b).unit[0] != 0xE2) return false;
  }
  return true;
}
static_assert(EveryLongFormStartsWithE2(), "the encoder writes E2 before every unit pair");

// The unit before the last (0 for ASCII) and the last unit of a byte's form.
constexpr std::uint8_t UnitBeforeLast(int b) {
  const forms::Form f = forms::FormOf(b);
  return f.length < 2 ? 0 : f.unit[f.length - 2];
}

constexpr std::uint8_t LastUnit(int b) {
  const forms::Form f = forms::FormOf(b);
  return f.unit[f.length - 1];
}

// Of the bytes 0x80–0xBF, a form of three units has a continuation before its last unit and a
// form of two a lead, so that one signed compare tells the three-unit ones apart.
constexpr bool UnitBeforeLastTellsTheLength() {
  for (int b = 0x80; b < 0xC0; ++b) {
    const bool continuation = UnitBeforeLast(b) < 0xC0;
    if (continuation != (forms::FormOf(b).length == 3)) return false;
  }
  return true;
}
static_assert(UnitBeforeLastTellsTheLength(), "the encoder finds three-unit forms by their units");

// The units of the byte 0x80 + 16 * row + low, by row (0x8_ to 0xB_) and low nibble.
struct UpperRows {
  alignas(16) std::uint8_t beforeLast[4][16];
  alignas(16) std::uint8_t last[4][16];
};

constexpr UpperRows BuildUpperRows() {
  UpperRows rows{};
  for (int b = 0x80; b < 0xC0; ++b) {
    rows.beforeLast[(b >> 4) - 8][b & 15] = UnitBeforeLast(b);
    rows.last[(b >> 4) - 8][b & 15] = LastUnit(b);
  }
  return rows;
}

constexpr UpperRows kUpperRows = BuildUpperRows();

// Which bytes take three units: a bit per row of 0x80–0xBF by the low nibble, and the bit of a
// row by the high nibble (none beyond 0xBF).
struct ThreeUnits {
  alignas(16) std::uint8_t rowsByLow[16];
  alignas(16) std::uint8_t rowByHigh[16];
};

constexpr ThreeUnits BuildThreeUnits() {
  ThreeUnits t{};
  for (int b = 0x80; b < 0xC0; ++b) {
    const int row = (b >> 4) - 8;
    if (forms::FormOf(b).length == 3) t.rowsByLow[b & 15] |= static_cast<std::uint8_t>(1 << row);
    t.rowByHigh[b >> 4] = static_cast<std::uint8_t>(1 << row);
  }
  return t;
}

constexpr ThreeUnits kThreeUnits = BuildThreeUnits();

// For the four bytes of a group, lengths less one l0..l3 (pattern l0 + 3 l1 + 9 l2 + 27 l3), and
// the group's place q in its half block: the lanes of the half block's [units before the last,
// last units] that make their forms in order, E2 standing for itself (a lane with bit 7, which
// the shuffle leaves zero). The forms are 12 bytes at most, so the last lane, whose output byte
// is of no account, holds how many they are, read from the table with the lanes.
struct GroupShuffles {
  alignas(16) std::uint8_t lanes[81][2][16];
};

constexpr std::size_t kWrittenLane = 15;
constexpr std::uint8_t kE2 = 0xE2;

constexpr GroupShuffles BuildGroupShuffles() {
  GroupShuffles g{};
  for (int pattern = 0; pattern < 81; ++pattern) {
    for (int q = 0; q < 2; ++q) {
      std::uint8_t* lanes = g.lanes[pattern][q];
      int n = 0;
      for (int k = 0, rest = pattern; k < 4; ++k, rest /= 3) {
        const int extra = rest % 3;
        if (extra == 2) lanes[n++] = kE2;
        if (extra >= 1) lanes[n++] = static_cast<std::uint8_t>(4 * q + k);
        lanes[n++] = static_cast<std::uint8_t>(8 + 4 * q + k);
      }
      lanes[kWrittenLane] = static_cast<std::uint8_t>(n);
    }
  }
  return g;
}

constexpr GroupShuffles kGroupShuffles = BuildGroupShuffles();

// How many units more than one each byte takes.
constexpr std::array<std::uint8_t, 256> BuildExtraUnits() {
  std::array<std::uint8_t, 256> extra{};
  for (int b = 0; b < 256; ++b) extra[b] = static_cast<std::uint8_t>(forms::FormOf(b).length - 1);
  return extra;
}

constexpr std::array<std::uint8_t, 256> kExtraUnits = BuildExtraUnits();

}  // namespace lexomat::cp1251::utf8_tables
#endif

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "toolkit/cp1251_utf8_vectors.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

namespace lexomat::cp1251 {

HWY_BEFORE_NAMESPACE();
namespace utf8_vectors {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;
using namespace utf8_tables;

std::size_t ScalarUtf8Size(const std::uint8_t* in, std::size_t n) {
  std::size_t size = n;
  for (std::size_t i = 0; i < n; ++i) size += kExtraUnits[in[i]];
  return size;
}

#if HWY_TARGET == HWY_SCALAR || HWY_TARGET == HWY_EMU128
std::size_t Utf8Size(const std::uint8_t* in, std::size_t n) {
  return ScalarUtf8Size(in, n);
}
#else
// One more unit for every byte with the high bit, and one more for those of three units.
std::size_t Utf8Size(const std::uint8_t* in, std::size_t n) {
  const hn::ScalableTag<std::uint8_t> d;
  const hn::RebindToSigned<decltype(d)> di;
  const auto rowsByLow = hn::LoadDup128(d, kThreeUnits.rowsByLow);
  const auto rowByHigh = hn::LoadDup128(d, kThreeUnits.rowByHigh);
  const std::size_t lanes = hn::Lanes(d);
  std::size_t size = 0, i = 0;
  for (; i + lanes <= n; i += lanes) {
    const auto x = hn::LoadU(d, in + i);
    const auto rows = hn::And(hn::TableLookupBytes(rowsByLow, hn::And(x, hn::Set(d, 15))),
                              hn::TableLookupBytes(rowByHigh, hn::ShiftRight<4>(x)));
    size += hn::CountTrue(di, hn::Lt(hn::BitCast(di, x), hn::Zero(di)));
    size += hn::CountTrue(d, hn::Ne(rows, hn::Zero(d)));
  }
  return i + size + ScalarUtf8Size(in + i, n - i);
}
#endif

#if HWY_TARGET == HWY_SCALAR || HWY_TARGET == HWY_EMU128 || HWY_TARGET == HWY_SSSE3 || \
    HWY_TARGET == HWY_SSE4
Progress Encode(const std::uint8_t*, std::size_t, std::uint8_t*, std::size_t) {
  return {};
}
#elif HWY_TARGET == HWY_AVX3 && (HWY_TARGETS & HWY_AVX2)
// AVX-512's forms of these operations, whose masks live in mask registers, measured slower than
// AVX2's, with vectors of either width; a processor with AVX-512 has AVX2.
Progress Encode(const std::uint8_t* in, std::size_t n, std::uint8_t* out, std::size_t room) {
  return N_AVX2::Encode(in, n, out, room);
}
#else

// Whether from <= x < from + size, unsigned: one add and one signed compare.
template <class D>
HWY_INLINE hn::Mask<D> InRange(D d, hn::Vec<D> x, std::uint8_t from, std::uint8_t size) {
  const hn::RebindToSigned<D> di;
  const hn::Vec<D> shifted = hn::Add(x, hn::Set(d, static_cast<std::uint8_t>(0x80 - from)));
  return hn::RebindMask(
      d, hn::Lt(hn::BitCast(di, shifted), hn::Set(di, static_cast<std::int8_t>(size - 128))));
}

using D = hn::ScalableTag<std::uint8_t>;
using V = hn::Vec<D>;

// The forms of a group's four bytes at out, from its half block's source [units before the last,
// last units], by the lanes of its place q at offset bytes into the table; a whole vector at out
// may be written.
template <int q>
HWY_INLINE std::size_t StoreGroup(hn::Full128<std::uint8_t> d, hn::Vec<decltype(d)> source,
                                  std::uint32_t offset, std::uint8_t* out) {
  const hn::RebindToSigned<decltype(d)> di;
  const std::uint8_t* lanes = &kGroupShuffles.lanes[0][q][0] + offset;
  const auto row = hn::Load(d, lanes);
  const auto units = hn::TableLookupBytesOr0(source, row);
  hn::StoreU(hn::BitCast(d, hn::IfNegativeThenElse(hn::BitCast(di, row), hn::BitCast(di, row),
                                                   hn::BitCast(di, units))),
             d, out);
  return lanes[kWrittenLane];
}

// The forms of the groups of every 16-byte block in order at out: block b of low holds the
// source of its first eight bytes, of high that of its last eight, and at[4 * b + g] the offset
// of group g's lanes in the table.
template <class DB>
HWY_INLINE std::size_t StoreBlocks(DB db, hn::Vec<DB> low, hn::Vec<DB> high,
                                   const std::uint32_t* at, std::uint8_t* out) {
  if constexpr (hn::MaxLanes(DB()) == 16) {
    std::size_t o = StoreGroup<0>(db, low, at[0], out);
    o += StoreGroup<1>(db, low, at[1], out + o);
    o += StoreGroup<0>(db, high, at[2], out + o);
    return o + StoreGroup<1>(db, high, at[3], out + o);
  } else {
    const hn::Half<DB> dh;
    constexpr unsigned kHalfGroups = hn::MaxLanes(hn::Half<DB>()) / 4;
    const std::size_t o = StoreBlocks(dh, hn::LowerHalf(dh, low), hn::LowerHalf(dh, high), at, out);
    return o + StoreBlocks(dh, hn::UpperHalf(dh, low), hn::UpperHalf(dh, high), at + kHalfGroups,
                           out + o);
  }
}

// The units of 0x80–0xBF by row, in every block.
template <class DV>
struct UpperUnits {
  hn::Vec<DV> beforeLast[4];
  hn::Vec<DV> last[4];
};

template <class DV>
HWY_INLINE UpperUnits<DV> LoadUpperUnits(DV d) {
  UpperUnits<DV> upper;
  for (int row = 0; row < 4; ++row) {
    upper.beforeLast[row] = hn::LoadDup128(d, kUpperRows.beforeLast[row]);
    upper.last[row] = hn::LoadDup128(d, kUpperRows.last[row]);
  }
  return upper;
}

// A group's store reaches this far beyond the forms of those before it and its own.
constexpr std::size_t kStoreSlack = 16 - 4;

// Each group's offset into the table from the lengths less one of its four bytes: 32 times its
// pattern. On x86 by two multiply-adds of neighbouring lanes (l0 + 3 l1 and l2 + 3 l3, then
// those times 32 and 288); elsewhere by one multiplication whose top byte sums them with their
// weights.
template <class DV>
HWY_INLINE hn::Vec<hn::Repartition<std::uint32_t, DV> > GroupOffsets(DV d, hn::Vec<DV> extra) {
  const hn::Repartition<std::uint32_t, DV> d32;
#if HWY_ARCH_X86
  const hn::Repartition<std::int16_t, DV> d16;
  const hn::Repartition<std::int32_t, DV> di32;
  const auto pairWeights = hn::BitCast(d, hn::Set(d16, 0x0301));
  hn::Vec<decltype(d16)> pairs;
  if constexpr (hn::MaxLanes(DV()) == 16) {
    pairs.raw = _mm_maddubs_epi16(extra.raw, pairWeights.raw);
#if HWY_TARGET <= HWY_AVX2
  } else if constexpr (hn::MaxLanes(DV()) == 32) {
    pairs.raw = _mm256_maddubs_epi16(extra.raw, pairWeights.raw);
#endif
#if HWY_TARGET <= HWY_AVX3
  } else {
    pairs.raw = _mm512_maddubs_epi16(extra.raw, pairWeights.raw);
#endif
  }
  hn::Vec<decltype(di32)> unused;
  return hn::BitCast(
      d32, hn::ReorderWidenMulAccumulate(di32, pairs, hn::BitCast(d16, hn::Set(d32, 0x01200020)),
                                         hn::Zero(di32), unused));
#else
  (void)d;
  const auto weighted = hn::Mul(hn::BitCast(d32, extra), hn::Set(d32, 0x0103091Bu));
  return hn::And(hn::ShiftRight<24 - 5>(weighted), hn::Set(d32, 0xFFu << 5));
#endif
}

// The forms of one vector of bytes at out, and their size; or nothing and 0 where they and the
// slack of the last store do not fit in room.
template <class DV>
HWY_INLINE std::size_t EncodeVector(DV d, const UpperUnits<DV>& upper, hn::Vec<DV> x,
                                    std::uint8_t* out, std::size_t room) {
  using VV = hn::Vec<DV>;
  const hn::RebindToSigned<DV> di;
  const hn::Repartition<std::uint64_t, DV> d64;
  // x - (0x80 + 16 * row) below 16 becomes a shuffle index; anything else one that gives zero.
  // The x86 byte shuffle reads only bit 7 and the low four bits of an index; elsewhere the bits
  // between are cleared.
  VV index[4];
  for (int row = 0; row < 4; ++row) {
    index[row] = hn::SaturatedAdd(
        hn::Sub(x, hn::Set(d, static_cast<std::uint8_t>(0x80 + 16 * row))), hn::Set(d, 0x70));
#if !HWY_ARCH_X86
    index[row] = hn::And(index[row], hn::Set(d, 0x8F));
#endif
  }
  const auto look = [&](const VV(&table)[4]) {
    return hn::Or(hn::Or(hn::TableLookupBytesOr0(table[0], index[0]),
                         hn::TableLookupBytesOr0(table[1], index[1])),
                  hn::Or(hn::TableLookupBytesOr0(table[2], index[2]),
                         hn::TableLookupBytesOr0(table[3], index[3])));
  };
  const VV upperBeforeLast = look(upper.beforeLast);
  const VV upperLast = look(upper.last);
  // А–п are D0 90–BF, р–я D1 80–8F: the lead from the high nibble, the rest wraps in 80–BF.
  const auto high = hn::RebindMask(d, hn::Lt(hn::BitCast(di, x), hn::Zero(di)));
  const auto letter = InRange(d, x, 0xC0, 0x40);
  const VV lead = hn::Sub(hn::Set(d, 0xD0), hn::VecFromMask(d, InRange(d, x, 0xF0, 0x10)));
  const VV trail =
      hn::Or(hn::And(hn::Add(x, hn::Set(d, 0x10)), hn::Set(d, 0x3F)), hn::Set(d, 0x80));
  // The row shuffles left zero wherever the byte is not in 0x80–0xBF.
  const VV beforeLast = hn::Or(upperBeforeLast, hn::IfThenElseZero(letter, lead));
  const VV last =
      hn::Or(hn::Or(upperLast, hn::IfThenElseZero(letter, trail)), hn::IfThenZeroElse(high, x));
  // Zero where no row has the byte, a lead where its form has two units, a continuation where
  // three.
  const auto three = hn::RebindMask(
      d, hn::Lt(hn::BitCast(di, upperBeforeLast), hn::Set(di, static_cast<std::int8_t>(0xC0))));
  // Counted from the masks, so that the next vector's place waits for no table load.
  const std::size_t size = hn::Lanes(d) + hn::CountTrue(d, high) + hn::CountTrue(d, three);
  if (size + kStoreSlack > room) return 0;
  const VV extra = hn::Neg(hn::Add(hn::VecFromMask(d, high), hn::VecFromMask(d, three)));
  alignas(64) std::uint32_t at[hn::MaxLanes(DV()) / 4];
  hn::Store(GroupOffsets(d, extra), hn::Repartition<std::uint32_t, DV>(), at);
  const auto u64 = [&](VV v) { return hn::BitCast(d64, v); };
  const VV low = hn::BitCast(d, hn::InterleaveLower(d64, u64(beforeLast), u64(last)));
  const VV highHalves = hn::BitCast(d, hn::InterleaveUpper(d64, u64(beforeLast), u64(last)));
  StoreBlocks(d, low, highHalves, at, out);
  return size;
}

// The forms of the fewer than a vector's bytes at in, through a padded copy, at out; or 0 where
// they do not fit in room with the padding's forms and the store's slack. Kept apart, so that
// the loop it follows is compiled as it is without it.
template <class DV>
HWY_NOINLINE std::size_t EncodePadded(DV d, const std::uint8_t* in, std::size_t left,
                                      std::uint8_t* out, std::size_t room) {
  std::uint8_t rest[hn::MaxLanes(DV())] = {};
  std::memcpy(rest, in, left);
  const std::size_t written = EncodeVector(d, LoadUpperUnits(d), hn::LoadU(d, rest), out, room);
  // Each zero byte of the padding took one byte after the real forms.
  return written == 0 ? 0 : written - (hn::Lanes(d) - left);
}

// Whole vectors straight into out while room for their forms is left, then 16-byte blocks; the
// last bytes through a padded copy, their forms straight into out where the room holds them with
// the padding's forms and the store's slack, else through a buffer, so that nothing beyond room
// is written. Each zero byte of the padding takes one byte after the real forms.
Progress Encode(const std::uint8_t* in, std::size_t n, std::uint8_t* out, std::size_t room) {
  const D d;
  using D16 = hn::Full128<std::uint8_t>;
  const D16 d16;
  const std::size_t lanes = hn::Lanes(d);
  std::size_t i = 0, o = 0;
  if (lanes > 16) {
    const UpperUnits<D> upper = LoadUpperUnits(d);
    for (; i + lanes <= n; i += lanes) {
      const std::size_t written = EncodeVector(d, upper, hn::LoadU(d, in + i), out + o, room - o);
      if (written == 0) break;
      o += written;
    }
    // On AVX2 the last bytes as one padded vector, where it fits, measured faster than 16-byte
    // blocks; with AVX-512's vectors its code measured slower.
    if constexpr (hn::MaxLanes(D()) == 32) {
      if (i < n && n - i < lanes) {
        const std::size_t written = EncodePadded(d, in + i, n - i, out + o, room - o);
        if (written != 0) return {n, o + written};
      }
    }
  }
  const UpperUnits<D16> upper = LoadUpperUnits(d16);
  for (; i + 16 <= n; i += 16) {
    const std::size_t written = EncodeVector(d16, upper, hn::LoadU(d16, in + i), out + o, room - o);
    if (written == 0) break;
    o += written;
  }
  const std::size_t left = n - i;
  if (left == 0) return {n, o};
  alignas(16) std::uint8_t rest[64] = {};
  std::memcpy(rest, in + i, left);
  const std::size_t padding = (left + 15) / 16 * 16 - left;
  if (left <= 16) {
    const std::size_t written = EncodeVector(d16, upper, hn::Load(d16, rest), out + o, room - o);
    if (written != 0) return {n, o + written - padding};
  }
  // Either fewer than 16 bytes are left, or the forms of those left and the slack are fewer than
  // 3 * 16 + 12 bytes, so the bytes too.
  std::uint8_t forms[3 * 64 + 16];
  std::size_t written = 0;
  for (std::size_t k = 0; k < left; k += 16) {
    written +=
        EncodeVector(d16, upper, hn::Load(d16, rest + k), forms + written, sizeof forms - written);
  }
  std::memcpy(out + o, forms, written - padding);
  return {n, o + written - padding};
}
#endif
}  // namespace HWY_NAMESPACE
}  // namespace utf8_vectors
HWY_AFTER_NAMESPACE();

}  // namespace lexomat::cp1251

#if HWY_ONCE
namespace lexomat::cp1251 {
namespace utf8_vectors {
HWY_EXPORT(Utf8Size);
HWY_EXPORT(Encode);
}  // namespace utf8_vectors

std::size_t Utf8SizeOf(const char* in, std::size_t n) {
  if (VbmiChosen()) return VbmiUtf8Size(in, n);
  return HWY_DYNAMIC_DISPATCH(utf8_vectors::Utf8Size)(reinterpret_cast<const std::uint8_t*>(in), n);
}

Progress EncodeUtf8(const char* in, std::size_t n, char* out, std::size_t room) {
  if (VbmiChosen()) return {n, VbmiEncodeUtf8(in, n, out, room)};
  return HWY_DYNAMIC_DISPATCH(utf8_vectors::Encode)(reinterpret_cast<const std::uint8_t*>(in), n,
                                                    reinterpret_cast<std::uint8_t*>(out), room);
}
}  // namespace lexomat::cp1251
#endif  // HWY_ONCE
