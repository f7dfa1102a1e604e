// Each lane counts its matches down from zero in eight bits, one vector a step, and the counts are
// widened and summed before a lane can wrap. The letters' number is a template argument and their
// loop is unrolled, so that their forms and counts stay in registers. Compiled for every vector
// unit Highway knows and chosen at run time; its baseline runs the compiler's generic vectors.
#include "toolkit/letter_tally.h"

#include <algorithm>
#include <cstring>

#include "toolkit/generic_vectors.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "toolkit/letter_tally.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

namespace lexomat {

HWY_BEFORE_NAMESPACE();
namespace letter_tally {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET == HWY_SCALAR
// The baseline's own lanes are one byte; the compiler's 16-byte vectors run the same counting
// down, and the bytes after the last whole vector are compared one by one.
template <std::size_t K>
void TallyOf(const std::uint8_t* in, std::size_t size, const LetterForms* forms,
             std::uint64_t* counts) {
  using generic::Bytes16;
  constexpr std::size_t lanes = generic::kLanes;
  Bytes16 one[K], other[K];
  for (std::size_t k = 0; k < K; ++k) {
    one[k] = generic::Set(forms[k].one);
    other[k] = generic::Set(forms[k].other);
  }
  std::size_t i = 0;
  while (i + lanes <= size) {
    // 255 steps at most, so that no lane's count wraps.
    const std::size_t end = i + std::min((size - i) / lanes, std::size_t{255}) * lanes;
    Bytes16 down[K] = {};
    for (; i < end; i += lanes) {
      const Bytes16 x = generic::Load(in + i);
#pragma GCC unroll 8
      for (std::size_t k = 0; k < K; ++k) {
        down[k] -= generic::Eq(x, one[k]) | generic::Eq(x, other[k]);
      }
    }
    for (std::size_t k = 0; k < K; ++k) counts[k] += generic::SumOfLanes(down[k]);
  }
  for (; i < size; ++i) {
    for (std::size_t k = 0; k < K; ++k) {
      counts[k] += in[i] == forms[k].one || in[i] == forms[k].other;
    }
  }
}
#else
using D = hn::ScalableTag<std::uint8_t>;
using V = hn::Vec<D>;

// 0xFF in the lanes of x that hold either form.
HWY_INLINE V Matches(D d, V x, V one, V other) {
  return hn::VecFromMask(d, hn::Or(hn::Eq(x, one), hn::Eq(x, other)));
}

template <std::size_t K>
void TallyOf(const std::uint8_t* in, std::size_t size, const LetterForms* forms,
             std::uint64_t* counts) {
  const D d;
  const hn::Repartition<std::uint64_t, D> wide;
  const std::size_t lanes = hn::Lanes(d);
  V one[K], other[K];
  for (std::size_t k = 0; k < K; ++k) {
    one[k] = hn::Set(d, forms[k].one);
    other[k] = hn::Set(d, forms[k].other);
  }
  std::size_t i = 0;
  while (i + lanes <= size) {
    // 255 steps at most, so that no lane's count wraps.
    const std::size_t end = i + std::min((size - i) / lanes, std::size_t{255}) * lanes;
    V down[K];
    for (std::size_t k = 0; k < K; ++k) down[k] = hn::Zero(d);
    for (; i < end; i += lanes) {
      const V x = hn::LoadU(d, in + i);
#pragma GCC unroll 8
      for (std::size_t k = 0; k < K; ++k)
        down[k] = hn::Sub(down[k], Matches(d, x, one[k], other[k]));
    }
    for (std::size_t k = 0; k < K; ++k) {
      counts[k] += hn::GetLane(hn::SumOfLanes(wide, hn::SumsOf8(down[k])));
    }
  }
  if (i == size) return;
  alignas(64) std::uint8_t tail[HWY_MAX_BYTES] = {};
  std::memcpy(tail, in + i, size - i);
  const V x = hn::Load(d, tail);
  const auto inside = hn::FirstN(d, size - i);
  for (std::size_t k = 0; k < K; ++k) {
    const auto m = hn::And(inside, hn::Or(hn::Eq(x, one[k]), hn::Eq(x, other[k])));
    counts[k] += hn::CountTrue(d, m);
  }
}

#endif  // HWY_TARGET == HWY_SCALAR

// n is 1 … kMaxTallied.
void Tally(const std::uint8_t* in, std::size_t size, const LetterForms* forms, std::size_t n,
           std::uint64_t* counts) {
  static_assert(kMaxTallied == 8);
  switch (n) {
    case 1:
      return TallyOf<1>(in, size, forms, counts);
    case 2:
      return TallyOf<2>(in, size, forms, counts);
    case 3:
      return TallyOf<3>(in, size, forms, counts);
    case 4:
      return TallyOf<4>(in, size, forms, counts);
    case 5:
      return TallyOf<5>(in, size, forms, counts);
    case 6:
      return TallyOf<6>(in, size, forms, counts);
    case 7:
      return TallyOf<7>(in, size, forms, counts);
    default:
      return TallyOf<kMaxTallied>(in, size, forms, counts);
  }
}

}  // namespace HWY_NAMESPACE
}  // namespace letter_tally
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace letter_tally {
HWY_EXPORT(Tally);
}  // namespace letter_tally

void TallyLetters(std::string_view text, const LetterForms* forms, std::size_t n,
                  std::uint64_t* counts) {
  const auto* in = reinterpret_cast<const std::uint8_t*>(text.data());
  for (std::size_t k = 0; k < n && !text.empty(); k += kMaxTallied) {
    const std::size_t group = std::min(kMaxTallied, n - k);
    HWY_DYNAMIC_DISPATCH(letter_tally::Tally)(in, text.size(), forms + k, group, counts + k);
  }
}
#endif  // HWY_ONCE

}  // namespace lexomat
