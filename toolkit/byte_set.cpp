// Every byte x tests bits_[x >> 7][x & 15] against bit ((x >> 4) & 7): one shuffle per half of
// the table (a shuffle yields zero for an index with its high bit set, which sorts the bytes into
// the halves for free), one for the bit, and an and. Compiled for every vector unit Highway knows
// and chosen at run time.
#include "toolkit/byte_set.h"

#include <cstring>

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "toolkit/byte_set.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

namespace lexomat {

HWY_BEFORE_NAMESPACE();
namespace byte_set_kernels {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET == HWY_SCALAR
// One lane holds no 16-byte table to shuffle: the baseline target looks each byte up in the byte
// table, eight bytes to a branch.
std::size_t FirstIn(const std::uint8_t (&)[2][16], const std::uint8_t* member,
                    const std::uint8_t* in, std::size_t n) {
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const unsigned any = member[in[i]] | member[in[i + 1]] | member[in[i + 2]] | member[in[i + 3]] |
                         member[in[i + 4]] | member[in[i + 5]] | member[in[i + 6]] |
                         member[in[i + 7]];
    if (any != 0) break;
  }
  while (i < n && member[in[i]] == 0) ++i;
  return i;
}
#else
using D = hn::ScalableTag<std::uint8_t>;
using V = hn::Vec<D>;

alignas(16) constexpr std::uint8_t kRowBits[16] = {1, 2, 4, 8, 16, 32, 64, 128,
                                                   1, 2, 4, 8, 16, 32, 64, 128};

// Nonzero in the lanes of x that hold a member.
HWY_INLINE V Members(D d, V lower, V upper, V rowBits, V x) {
  const V index = hn::And(x, hn::Set(d, 0x8F));
  const V halves = hn::Or(hn::TableLookupBytesOr0(lower, index),
                          hn::TableLookupBytesOr0(upper, hn::Xor(index, hn::Set(d, 0x80))));
  return hn::And(halves, hn::TableLookupBytes(rowBits, hn::ShiftRight<4>(x)));
}

// Two vectors per test; the tail is copied into a zero-padded block and its padding masked off.
std::size_t FirstIn(const std::uint8_t (&bits)[2][16], const std::uint8_t*, const std::uint8_t* in,
                    std::size_t n) {
  const D d;
  const std::size_t lanes = hn::Lanes(d);
  const V lower = hn::LoadDup128(d, bits[0]), upper = hn::LoadDup128(d, bits[1]);
  const V rowBits = hn::LoadDup128(d, kRowBits);
  const V zero = hn::Zero(d);
  auto first = [&](V m0, V m1) -> std::size_t {
    const intptr_t at = hn::FindFirstTrue(d, hn::Ne(m0, zero));
    return at >= 0 ? static_cast<std::size_t>(at)
                   : lanes + static_cast<std::size_t>(hn::FindFirstTrue(d, hn::Ne(m1, zero)));
  };
  std::size_t i = 0;
  for (; i + 2 * lanes <= n; i += 2 * lanes) {
    const V m0 = Members(d, lower, upper, rowBits, hn::LoadU(d, in + i));
    const V m1 = Members(d, lower, upper, rowBits, hn::LoadU(d, in + i + lanes));
    if (!hn::AllTrue(d, hn::Eq(hn::Or(m0, m1), zero))) return i + first(m0, m1);
  }
  if (i == n) return n;
  alignas(64) std::uint8_t tail[2 * HWY_MAX_BYTES] = {};
  const std::size_t rest = n - i;
  std::memcpy(tail, in + i, rest);
  const V m0 =
      hn::IfThenElseZero(hn::FirstN(d, rest), Members(d, lower, upper, rowBits, hn::Load(d, tail)));
  const V m1 = hn::IfThenElseZero(hn::FirstN(d, rest > lanes ? rest - lanes : 0),
                                  Members(d, lower, upper, rowBits, hn::Load(d, tail + lanes)));
  if (hn::AllTrue(d, hn::Eq(hn::Or(m0, m1), zero))) return n;
  return i + first(m0, m1);
}

#endif  // HWY_TARGET == HWY_SCALAR
}  // namespace HWY_NAMESPACE
}  // namespace byte_set_kernels
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace byte_set_kernels {
HWY_EXPORT(FirstIn);
}  // namespace byte_set_kernels

// Row by row, sixteen bytes at a time, so that the compiler makes vector code of it.
ByteSet::ByteSet(const std::array<unsigned char, 256>& members) {
  for (int r = 0; r < 16; ++r) {
    for (int lo = 0; lo < 16; ++lo) {
      const int member = members[16 * r + lo] != 0;
      bits_[r >> 3][lo] = static_cast<std::uint8_t>(bits_[r >> 3][lo] | (member << (r & 7)));
      member_[16 * r + lo] = static_cast<std::uint8_t>(member);
    }
  }
}

std::size_t ByteSet::FirstIn(std::string_view text, std::size_t from) const {
  if (from >= text.size()) return text.size();
  const auto* in = reinterpret_cast<const std::uint8_t*>(text.data()) + from;
  return from +
         HWY_DYNAMIC_DISPATCH(byte_set_kernels::FirstIn)(bits_, member_, in, text.size() - from);
}
#endif  // HWY_ONCE

}  // namespace lexomat
