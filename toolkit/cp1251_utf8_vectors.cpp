// Windows-1251 to UTF-8 on the vector units Highway knows, for every byte. Sixteen bytes a block:
// each byte's first, second and third unit are worked out in three vectors (the letters of
// C0–FF by arithmetic, 0x80–0xBF by four 16-entry shuffles a unit, ASCII as it stands); then each
// group of four bytes, whose lengths make one of 81 patterns, takes its units from the three
// vectors by one shuffle picked by that pattern. Whole vectors run while their forms fit, then
// 16-byte blocks, and the last bytes go through a padded copy.
// The baseline targets, without a byte shuffle or emulating one, leave everything to the scalar
// codec.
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

// Unit u of the byte 0x80 + 16 * row + low, by row (0x8_ to 0xB_) and low nibble.
struct UpperRows {
  alignas(16) std::uint8_t unit[3][4][16];
};

constexpr UpperRows BuildUpperRows() {
  UpperRows rows{};
  for (int b = 0x80; b < 0xC0; ++b) {
    for (int u = 0; u < 3; ++u) rows.unit[u][(b >> 4) - 8][b & 15] = forms::FormOf(b).unit[u];
  }
  return rows;
}

inline constexpr UpperRows kUpperRows = BuildUpperRows();

constexpr bool RowTakesTwoUnitsAtMost(int row) {
  for (std::uint8_t unit : kUpperRows.unit[2][row]) {
    if (unit != 0) return false;
  }
  return true;
}
static_assert(RowTakesTwoUnitsAtMost(2), "the encoder looks no third unit up in the row A0-AF");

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

inline constexpr ThreeUnits kThreeUnits = BuildThreeUnits();

// For the four bytes of a group, the lanes of [first units, second units, third units, zero]
// that make their forms in order, by the pattern (bit k: byte k takes two units or more; bit
// 4 + k: it takes three). The forms are 12 bytes at most, so the last lane, whose output byte is
// of no account, holds how many they are, read from the table with the lanes.
struct GroupShuffles {
  alignas(16) std::uint8_t lanes[256][16];
};

inline constexpr std::size_t kWrittenLane = 15;

constexpr GroupShuffles BuildGroupShuffles() {
  GroupShuffles g{};
  for (int pattern = 0; pattern < 256; ++pattern) {
    int n = 0;
    for (int k = 0; k < 4; ++k) {
      g.lanes[pattern][n++] = static_cast<std::uint8_t>(k);
      if (pattern & (1 << k)) g.lanes[pattern][n++] = static_cast<std::uint8_t>(4 + k);
      if (pattern & (16 << k)) g.lanes[pattern][n++] = static_cast<std::uint8_t>(8 + k);
    }
    g.lanes[pattern][kWrittenLane] = static_cast<std::uint8_t>(n);
  }
  return g;
}

inline constexpr GroupShuffles kGroupShuffles = BuildGroupShuffles();

// How many units more than one each byte takes.
constexpr std::array<std::uint8_t, 256> BuildExtraUnits() {
  std::array<std::uint8_t, 256> extra{};
  for (int b = 0; b < 256; ++b) extra[b] = static_cast<std::uint8_t>(forms::FormOf(b).length - 1);
  return extra;
}

inline constexpr std::array<std::uint8_t, 256> kExtraUnits = BuildExtraUnits();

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
Progress Encode(const std::uint8_t*, std::size_t, std::uint8_t*, std::size_t) {
  return {};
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

using D = hn::ScalableTag<std::uint8_t>;
using V = hn::Vec<D>;

// The forms of a group's four bytes, from w = [first units, second, third, zero], at out, by the
// shuffle at 16 * pattern bytes into the table; a whole vector at out may be written.
HWY_INLINE std::size_t StoreGroup(hn::Full128<std::uint8_t> d, hn::Vec<decltype(d)> w,
                                  std::uint32_t at, std::uint8_t* out) {
  const std::uint8_t* lanes = &kGroupShuffles.lanes[0][0] + at;
  hn::StoreU(hn::TableLookupBytesOr0(w, hn::Load(d, lanes)), d, out);
  return lanes[kWrittenLane];
}

// The forms of the groups of every 16-byte block of w[0..3] (block b of w[g] holding the units of
// group g of block b) in order at out, by each group's place in the table.
template <class DB>
HWY_INLINE std::size_t StoreBlocks(DB db, const hn::Vec<DB> (&w)[4], const std::uint32_t* at,
                                   std::uint8_t* out) {
  if constexpr (hn::MaxLanes(DB()) == 16) {
    std::size_t o = StoreGroup(db, w[0], at[0], out);
    o += StoreGroup(db, w[1], at[1], out + o);
    o += StoreGroup(db, w[2], at[2], out + o);
    return o + StoreGroup(db, w[3], at[3], out + o);
  } else {
    const hn::Half<DB> dh;
    constexpr unsigned kHalfGroups = hn::MaxLanes(hn::Half<DB>()) / 4;
    const hn::Vec<decltype(dh)> low[4] = {hn::LowerHalf(dh, w[0]), hn::LowerHalf(dh, w[1]),
                                          hn::LowerHalf(dh, w[2]), hn::LowerHalf(dh, w[3])};
    const hn::Vec<decltype(dh)> high[4] = {hn::UpperHalf(dh, w[0]), hn::UpperHalf(dh, w[1]),
                                           hn::UpperHalf(dh, w[2]), hn::UpperHalf(dh, w[3])};
    const std::size_t o = StoreBlocks(dh, low, at, out);
    return o + StoreBlocks(dh, high, at + kHalfGroups, out + o);
  }
}

// The units of 0x80–0xBF by row, in every block.
template <class DV>
struct UpperUnits {
  hn::Vec<DV> unit[3][4];
};

template <class DV>
HWY_INLINE UpperUnits<DV> LoadUpperUnits(DV d) {
  UpperUnits<DV> upper;
  for (int u = 0; u < 3; ++u) {
    for (int row = 0; row < 4; ++row) {
      upper.unit[u][row] = hn::LoadDup128(d, kUpperRows.unit[u][row]);
    }
  }
  return upper;
}

// A group's store reaches this far beyond the forms of those before it and its own.
constexpr std::size_t kStoreSlack = 16 - 4;

// The forms of one vector of bytes at out, and their size; or nothing and 0 where they and the
// slack of the last store do not fit in room.
template <class DV>
HWY_INLINE std::size_t EncodeVector(DV d, const UpperUnits<DV>& upper, hn::Vec<DV> x,
                                    std::uint8_t* out, std::size_t room) {
  using VV = hn::Vec<DV>;
  const hn::RebindToSigned<DV> di;
  const hn::Repartition<std::uint32_t, DV> d32;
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
  const auto look = [&](int u, int row) {
    return hn::TableLookupBytesOr0(upper.unit[u][row], index[row]);
  };
  // А–п are D0 90–BF, р–я D1 80–8F: the lead from the high nibble, the rest wraps in 80–BF.
  const auto high = hn::RebindMask(d, hn::Lt(hn::BitCast(di, x), hn::Zero(di)));
  const auto letter = InRange(d, x, 0xC0, 0x40);
  const VV lead = hn::Sub(hn::Set(d, 0xD0), hn::VecFromMask(d, InRange(d, x, 0xF0, 0x10)));
  const VV trail =
      hn::Or(hn::And(hn::Add(x, hn::Set(d, 0x10)), hn::Set(d, 0x3F)), hn::Set(d, 0x80));
  const VV upperFirst = hn::Or(hn::Or(look(0, 0), look(0, 1)), hn::Or(look(0, 2), look(0, 3)));
  const VV first = hn::IfThenElse(letter, lead, hn::Or(upperFirst, hn::IfThenZeroElse(high, x)));
  const VV upperSecond = hn::Or(hn::Or(look(1, 0), look(1, 1)), hn::Or(look(1, 2), look(1, 3)));
  const VV second = hn::IfThenElse(letter, trail, upperSecond);
  // No byte of the row A0–AF takes three units.
  const VV third = hn::Or(hn::Or(look(2, 0), look(2, 1)), look(2, 3));
  const auto three = hn::Ne(third, hn::Zero(d));
#if HWY_TARGET == HWY_SSSE3
  // Without a popcount instruction the size is counted only near the end, where the most that
  // three units a byte take might not fit, and otherwise summed from the groups.
  if (3 * hn::Lanes(d) + kStoreSlack > room &&
      hn::Lanes(d) + hn::CountTrue(d, high) + hn::CountTrue(d, three) + kStoreSlack > room) {
    return 0;
  }
#else
  // Counted from the masks, so that the next vector's place waits for no table load.
  const std::size_t size = hn::Lanes(d) + hn::CountTrue(d, high) + hn::CountTrue(d, three);
  if (size + kStoreSlack > room) return 0;
#endif
  // Each block's groups of four bytes: [first units, second, third, zero] of group g in w[g].
  const auto u32 = [&](VV v) { return hn::BitCast(d32, v); };
  const auto u64 = [&](auto v) { return hn::BitCast(d64, v); };
  const auto a = u64(hn::InterleaveLower(d32, u32(first), u32(second)));
  const auto b = u64(hn::InterleaveLower(d32, u32(third), hn::Zero(d32)));
  const auto c = u64(hn::InterleaveUpper(d32, u32(first), u32(second)));
  const auto e = u64(hn::InterleaveUpper(d32, u32(third), hn::Zero(d32)));
  const VV w[4] = {hn::BitCast(d, hn::InterleaveLower(d64, a, b)),
                   hn::BitCast(d, hn::InterleaveUpper(d64, a, b)),
                   hn::BitCast(d, hn::InterleaveLower(d64, c, e)),
                   hn::BitCast(d, hn::InterleaveUpper(d64, c, e))};
  // Each group's pattern gathered from its four lanes' bits, times 16, in its 32-bit lane.
  const auto groupBits = [&](auto m, std::uint32_t weights) {
    return hn::And(u32(hn::VecFromMask(d, m)), hn::Set(d32, weights));
  };
  auto p = hn::Or(groupBits(high, 0x08040201u), groupBits(three, 0x80402010u));
  p = hn::Or(p, hn::ShiftRight<16>(p));
  p = hn::Or(p, hn::ShiftRight<8>(p));
  alignas(64) std::uint32_t at[hn::MaxLanes(DV()) / 4];
  hn::Store(hn::And(hn::ShiftLeft<4>(p), hn::Set(d32, 0xFF0u)), d32, at);
#if HWY_TARGET == HWY_SSSE3
  return StoreBlocks(d, w, at, out);
#else
  StoreBlocks(d, w, at, out);
  return size;
#endif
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
