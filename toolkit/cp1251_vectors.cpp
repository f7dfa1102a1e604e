// Blocks of 16 bytes, classified by lane: an ASCII byte stands for itself; D0 or D1 followed by
// a letter's continuation, E2 80 followed by a dash or quote, and C2 followed by « » or the
// no-break space give one byte at the lead's lane; a continuation must belong to such a lead. The
// bytes of the characters' first lanes are then packed together by shuffles (byte_compaction.h).
// Compiled for every vector unit Highway knows; the baseline target has no byte shuffle and leaves
// everything to the scalar codec.
#include "toolkit/cp1251_vectors.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "toolkit/byte_compaction.h"
#include "toolkit/byte_set.h"
#include "toolkit/cp1251.h"
#include "toolkit/simd_target.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "toolkit/cp1251_vectors.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

namespace lexomat::cp1251 {

HWY_BEFORE_NAMESPACE();
namespace vectors {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET == HWY_SCALAR
Progress DecodeCommon(const std::uint8_t*, std::size_t, std::uint8_t*) {
  return {};
}
std::size_t Ucs2Common(const std::uint16_t*, std::size_t, std::uint8_t*) {
  return 0;
}
#else
using D = hn::ScalableTag<std::uint8_t>;
using V = hn::Vec<D>;
using M = hn::Mask<D>;

// The byte of E2 80 9x by its low nibble, 0 where Windows-1251 has none: – — ‘ ’ ‚ “ ” „.
alignas(16) constexpr std::uint8_t kPunctuation[16] = {0,    0,    0,    0x96, 0x97, 0,    0,    0,
                                                       0x91, 0x92, 0x82, 0,    0x93, 0x94, 0x84, 0};

// Whether from <= x < from + size, unsigned: one add and one signed compare.
HWY_INLINE M InRange(D d, V x, std::uint8_t from, std::uint8_t size) {
  const hn::RebindToSigned<D> di;
  const V shifted = hn::Add(x, hn::Set(d, static_cast<std::uint8_t>(0x80 - from)));
  return hn::RebindMask(
      d, hn::Lt(hn::BitCast(di, shifted), hn::Set(di, static_cast<std::int8_t>(size - 128))));
}

// One bit a lane, lane 0 lowest.
HWY_INLINE std::uint64_t Bits(D d, M m) {
  // Read back as wide as written, so that the load takes the store's bytes at once.
  constexpr std::size_t kBytes = hn::MaxLanes(D()) / 8;
  std::uint8_t bits[8];
  hn::StoreMaskBits(d, m, bits);
  std::uint64_t word = 0;
  std::memcpy(&word, bits, kBytes);
  return word;
}

// The lanes of x with bit 7. x86 reads a vector as a mask by its lanes' bit 7; elsewhere, the
// emulated baseline target included, a mask's lane is all ones or zero, so x is compared.
HWY_INLINE M HighBits(D d, V x) {
#if HWY_ARCH_X86 && HWY_TARGET != HWY_EMU128
  (void)d;
  return hn::MaskFromVec(x);
#else
  const hn::RebindToSigned<D> di;
  return hn::RebindMask(d, hn::Lt(hn::BitCast(di, x), hn::Zero(di)));
#endif
}

// The shuffle indices that pack each 8-byte half of each 16-byte block of a vector of tag DB by
// the half's bits of keep: two table rows a block, put together in registers.
template <class DB>
HWY_INLINE hn::Vec<DB> CompactionIndices(DB db, std::uint64_t keep) {
  if constexpr (hn::MaxLanes(DB()) == 16) {
    const hn::Full64<std::uint8_t> d8;
    return hn::Combine(db, hn::LoadU(d8, kCompaction.at[(keep >> 8) & 0xFF]),
                       hn::LoadU(d8, kCompaction.at[keep & 0xFF]));
  } else {
    const hn::Half<DB> dh;
    return hn::Combine(db, CompactionIndices(dh, keep >> hn::MaxLanes(hn::Half<DB>())),
                       CompactionIndices(dh, keep));
  }
}

// How many of the low eight bits are set: a table where the target has no popcount instruction.
HWY_INLINE std::size_t HalfCount(std::uint64_t bits) {
#if HWY_TARGET == HWY_SSSE3
  return kCompaction.count[bits & 0xFF];
#else
  return static_cast<std::size_t>(__builtin_popcountll(bits & 0xFF));
#endif
}

// Stores the packed halves of each 16-byte block of packed in order at out, each where the one
// before ends; returns how many bytes they are.
template <class DB>
HWY_INLINE std::size_t StorePacked(DB db, hn::Vec<DB> packed, std::uint64_t keep,
                                   std::uint8_t* out) {
  if constexpr (hn::MaxLanes(DB()) == 16) {
    const hn::Full64<std::uint8_t> d8;
    hn::StoreU(packed, db, out);
    const std::size_t low = HalfCount(keep);
    hn::StoreU(hn::UpperHalf(d8, packed), d8, out + low);
    return low + HalfCount(keep >> 8);
  } else {
    const hn::Half<DB> dh;
    const std::size_t low = StorePacked(dh, hn::LowerHalf(dh, packed), keep, out);
    return low + StorePacked(dh, hn::UpperHalf(dh, packed), keep >> hn::MaxLanes(hn::Half<DB>()),
                             out + low);
  }
}

// Writes the lanes of v whose bits are set, in order, at out: each 8-byte half packed by one
// shuffle of the whole vector, the halves stored one after the other. A whole vector at out may
// be written.
HWY_INLINE std::size_t StoreCompacted(D d, V v, std::uint64_t keep, std::uint8_t* out) {
  // The upper half's indices pick from its own eight lanes.
  alignas(16) static constexpr std::uint8_t kUpperLanes[16] = {0, 0, 0, 0, 0, 0, 0, 0,
                                                               8, 8, 8, 8, 8, 8, 8, 8};
  const V at = hn::Add(CompactionIndices(d, keep), hn::LoadDup128(d, kUpperLanes));
  return StorePacked(d, hn::TableLookupBytes(v, at), keep, out);
}

// Blocks of a vector at fixed steps, so that no load waits for the one before. A block writes
// the characters that start in it; the continuations that its last leads claim in the next (up
// to two bytes) are carried there as its first lanes' claims. Each block reads two bytes beyond.
Progress DecodeCommon(const std::uint8_t* in, std::size_t n, std::uint8_t* out) {
  const D d;
  const std::size_t lanes = hn::Lanes(d);
  const std::uint64_t all = lanes == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << lanes) - 1;
  const V punctuation = hn::LoadDup128(d, kPunctuation);
  std::size_t i = 0, o = 0;
  std::uint64_t carried = 0;  // the lanes of this block that the one before claimed
  for (; i + lanes + 2 <= n; i += lanes) {
    const V x = hn::LoadU(d, in + i);
    const std::uint64_t high = Bits(d, HighBits(d, x));
    if ((high | carried) == 0) {
      hn::StoreU(x, d, out + o);
      o += lanes;
      continue;
    }
    const V y = hn::LoadU(d, in + i + 1), z = hn::LoadU(d, in + i + 2);
    // D0 90–BF: А–п; D0 81: Ё; D1 80–8F: р–я; D1 91: ё.
    const M isD0 = hn::Eq(x, hn::Set(d, 0xD0)), isD1 = hn::Eq(x, hn::Set(d, 0xD1));
    const M io = hn::Or(hn::And(isD0, hn::Eq(y, hn::Set(d, 0x81))),
                        hn::And(isD1, hn::Eq(y, hn::Set(d, 0x91))));
    const M letter =
        hn::Or(hn::And(isD0, InRange(d, y, 0x90, 0x30)), hn::And(isD1, InRange(d, y, 0x80, 0x10)));
    // C2 A0, AB, BB: the no-break space, « and », the same byte in Windows-1251.
    const M c2 = hn::And(
        hn::Eq(x, hn::Set(d, 0xC2)),
        hn::Or(hn::Eq(y, hn::Set(d, 0xA0)), hn::Eq(hn::Or(y, hn::Set(d, 0x10)), hn::Set(d, 0xBB))));
    // z - 0x90 below 16 becomes a shuffle index; anything else saturates to one that gives zero.
    // The x86 byte shuffle reads only bit 7 and the low four bits of an index; elsewhere, the
    // emulated baseline target included, the bits between are cleared.
    V nibble = hn::SaturatedAdd(hn::Sub(z, hn::Set(d, 0x90)), hn::Set(d, 0x70));
#if !HWY_ARCH_X86 || HWY_TARGET == HWY_EMU128
    nibble = hn::And(nibble, hn::Set(d, 0x8F));
#endif
    const V dash = hn::TableLookupBytes(punctuation, nibble);
    const M e2 = hn::And(hn::And(hn::Eq(x, hn::Set(d, 0xE2)), hn::Eq(y, hn::Set(d, 0x80))),
                         hn::Ne(dash, hn::Zero(d)));
    const std::uint64_t triples = Bits(d, e2);
    const std::uint64_t leads = Bits(d, hn::Or(hn::Or(letter, io), c2)) | triples;
    const std::uint64_t continuations = Bits(d, InRange(d, x, 0x80, 0x40));
    const std::uint64_t claimed = ((leads << 1) | (triples << 2) | carried) & all;
    // Every byte with the high bit is a lead of these kinds or a continuation that one claims.
    const std::uint64_t wrong = (high & ~continuations & ~leads) | (continuations ^ claimed);

    V bytes = hn::IfThenElse(
        letter, hn::Add(y, hn::IfThenElse(isD0, hn::Set(d, 0x30), hn::Set(d, 0x70))), x);
    bytes = hn::IfThenElse(io, hn::Add(y, hn::Set(d, 0x27)), bytes);
    bytes = hn::IfThenElse(e2, dash, bytes);
    bytes = hn::IfThenElse(c2, y, bytes);
    const std::uint64_t starts = (~high & all) | leads;
    if (wrong != 0) {
      // Everything before the first byte of another kind is whole characters of these kinds.
      const auto first = static_cast<std::size_t>(__builtin_ctzll(wrong));
      o += StoreCompacted(d, bytes, starts & ((std::uint64_t{1} << first) - 1), out + o);
      return {i + first, o};
    }
    o += StoreCompacted(d, bytes, starts, out + o);
    const std::size_t last = lanes - 1;
    carried = (leads >> last) | ((triples >> (last - 1)) & 1) | ((triples >> last) << 1);
  }
  // The bytes carried into the block not taken belong to the last character written.
  return {i + static_cast<std::size_t>(__builtin_popcountll(carried)), o};
}

// The Windows-1251 bytes of a vector's units, each given by its low and high byte: ASCII, the
// no-break space, « and » stand for themselves; А–я, Ё and ё lie at fixed distances; – — ‘ ’ ‚
// “ ” „ come from the low nibble of U+201x by a byte shuffle. Stores all the bytes and returns
// how many units lead that are of these kinds.
HWY_INLINE std::size_t Ucs2Bytes(D d, V low, V high, const V punctuation, std::uint8_t* out) {
  const M latin = hn::Eq(high, hn::Zero(d));
  const M same =
      hn::And(latin, hn::Or(hn::Or(hn::Not(HighBits(d, low)), hn::Eq(low, hn::Set(d, 0xA0))),
                            hn::Eq(hn::Or(low, hn::Set(d, 0x10)), hn::Set(d, 0xBB))));
  const M cyrillic = hn::Eq(high, hn::Set(d, 0x04));
  const M letter = hn::And(cyrillic, InRange(d, low, 0x10, 0x40));
  const M capitalIo = hn::And(cyrillic, hn::Eq(low, hn::Set(d, 0x01)));
  const M smallIo = hn::And(cyrillic, hn::Eq(low, hn::Set(d, 0x51)));
  // x86's shuffle reads the low nibble; elsewhere the index must be below 16.
  const V dash = hn::TableLookupBytes(punctuation, hn::And(low, hn::Set(d, 0x0F)));
  const M dashes = hn::And(hn::And(hn::Eq(high, hn::Set(d, 0x20)), InRange(d, low, 0x10, 0x10)),
                           hn::Ne(dash, hn::Zero(d)));
  V b = hn::IfThenElse(letter, hn::Add(low, hn::Set(d, 0xB0)), low);
  b = hn::IfThenElse(capitalIo, hn::Set(d, 0xA8), b);
  b = hn::IfThenElse(smallIo, hn::Set(d, 0xB8), b);
  b = hn::IfThenElse(dashes, dash, b);
  hn::StoreU(b, d, out);
  const M taken = hn::Or(hn::Or(same, letter), hn::Or(hn::Or(capitalIo, smallIo), dashes));
  if (hn::AllTrue(d, taken)) return hn::Lanes(d);
  return static_cast<std::size_t>(hn::FindFirstTrue(d, hn::Not(taken)));
}

// UCS-2 units two vectors at a time, their low and high bytes gathered into one vector each and
// looked at as bytes; the last units through a copy padded with spaces.
std::size_t Ucs2Common(const std::uint16_t* in, std::size_t n, std::uint8_t* out) {
  const D d;
  const hn::Repartition<std::uint16_t, D> d16;
  const V punctuation = hn::LoadDup128(d, kPunctuation);
  const std::size_t lanes = hn::Lanes(d), half = hn::Lanes(d16);
  const auto step = [&](const std::uint16_t* units, std::uint8_t* to) {
    const V first = hn::BitCast(d, hn::LoadU(d16, units));
    const V second = hn::BitCast(d, hn::LoadU(d16, units + half));
    return Ucs2Bytes(d, hn::ConcatEven(d, second, first), hn::ConcatOdd(d, second, first),
                     punctuation, to);
  };
  std::size_t i = 0;
  for (; i + lanes <= n; i += lanes) {
    const std::size_t taken = step(in + i, out + i);
    if (taken < lanes) return i + taken;
  }
  if (i == n) return n;
  std::uint16_t rest[hn::MaxLanes(D())];
  std::uint8_t bytes[hn::MaxLanes(D())];
  std::fill(rest, rest + lanes, std::uint16_t{' '});
  std::memcpy(rest, in + i, (n - i) * sizeof *in);
  const std::size_t taken = std::min(step(rest, bytes), n - i);
  std::memcpy(out + i, bytes, taken);
  return i + taken;
}
#endif
}  // namespace HWY_NAMESPACE
}  // namespace vectors
HWY_AFTER_NAMESPACE();

}  // namespace lexomat::cp1251

#if HWY_ONCE
namespace lexomat::cp1251 {
namespace vectors {
HWY_EXPORT(DecodeCommon);
HWY_EXPORT(Ucs2Common);
}  // namespace vectors

Progress DecodeCommonUtf8(const char* in, std::size_t n, char* out) {
  if (VbmiChosen()) return VbmiDecodeCommonUtf8(in, n, out);
  return HWY_DYNAMIC_DISPATCH(vectors::DecodeCommon)(reinterpret_cast<const std::uint8_t*>(in), n,
                                                     reinterpret_cast<std::uint8_t*>(out));
}

std::size_t Ucs2CommonToBytes(const std::uint16_t* in, std::size_t n, char* out) {
  return HWY_DYNAMIC_DISPATCH(vectors::Ucs2Common)(in, n, reinterpret_cast<std::uint8_t*>(out));
}

// The Latin-1 characters that Windows-1251 has stand at the same bytes there.
std::size_t Latin1CommonToBytes(const std::uint8_t* in, std::size_t n, char* out) {
  static const ByteSet kLacking = [] {
    std::array<unsigned char, 256> lacking{};
    for (int b = 0; b < 256; ++b) lacking[b] = kLowBytes[b] < 0;
    return ByteSet(lacking);
  }();
  const std::size_t taken =
      kLacking.FirstIn(std::string_view(reinterpret_cast<const char*>(in), n), 0);
  std::memcpy(out, in, taken);
  return taken;
}
}  // namespace lexomat::cp1251
#endif  // HWY_ONCE
