// The candidate test runs on the widest vectors the processor has, chosen at run time; four
// vectors are tested together so that a stretch without candidates costs one branch per four,
// written out by hand since -O2 does not unroll. The starts left after the last whole vector are
// tested in the vector that ends at the last start, those tested before masked off; only a text
// shorter than a vector is compared byte by byte. A folded candidate's inner bytes are folded as
// they are compared. The baseline target, without a vector unit of Highway's, tests sixteen starts
// at once in the compiler's generic vectors.
#include "toolkit/phrase_finder.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "toolkit/case_table.h"
#include "toolkit/generic_vectors.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "toolkit/phrase_finder.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

namespace lexomat {

HWY_BEFORE_NAMESPACE();
namespace phrase_finder {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// What a candidate search needs at hand: the text, the phrase and where the batch stands. next is
// the first start an occurrence may have, given the last one found and the step. Without starts
// the occurrences are only counted.
struct Search {
  const std::uint8_t* text;
  const std::uint8_t* phrase;
  std::size_t size;
  std::size_t next;
  std::size_t step;
  std::size_t* starts;
  std::size_t capacity;
  std::size_t count;
};

template <bool kFold>
std::uint8_t Folded(std::uint8_t b) {
  return kFold ? case_table::kLower[b] : b;
}

// Whether the bytes between a candidate's first and last but one match the phrase's; the vector
// test has compared the first, the last but one and the last.
template <bool kFold>
bool InnerBytesMatch(const std::uint8_t* at, const std::uint8_t* phrase, std::size_t n) {
  if constexpr (!kFold) return n <= 3 || std::memcmp(at + 1, phrase + 1, n - 3) == 0;
  for (std::size_t k = 1; k + 2 < n; ++k) {
    if (case_table::kLower[at[k]] != phrase[k]) return false;
  }
  return true;
}

// Records the candidate at c if it is an occurrence the step allows; true once the batch is full.
template <bool kFold>
HWY_INLINE bool Take(Search& s, std::size_t c, std::size_t n) {
  if (c < s.next || !InnerBytesMatch<kFold>(s.text + c, s.phrase, n)) return false;
  if (s.starts != nullptr) s.starts[s.count] = c;
  ++s.count;
  s.next = c + s.step;
  return s.count == s.capacity;
}

// Takes the candidates whose bits are set in the first words of bits, bit i standing for the
// start at + i; true once the batch is full.
template <bool kFold>
HWY_INLINE bool TakeBits(const std::uint8_t* bits, std::size_t words, Search& s, std::size_t at,
                         std::size_t n) {
  for (std::size_t w = 0; w < words; ++w) {
    std::uint64_t word;
    std::memcpy(&word, bits + 8 * w, 8);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    for (; word != 0; word &= word - 1) {
      if (Take<kFold>(s, at + 64 * w + static_cast<std::size_t>(std::countr_zero(word)), n)) {
        return true;
      }
    }
  }
  return false;
}

// The other byte that folds to b: its capital, or b itself.
std::uint8_t Variant(std::uint8_t b, bool fold) {
  const std::uint8_t capital = case_table::kUpper[b];
  return fold && case_table::kLower[capital] == b ? capital : b;
}

// Whether the two bytes that fold to b differ in more than one bit, or in one that b lacks; else
// x | (b ^ other) equals b exactly for the two, one compare instead of two. Only a few letters
// outside the two alphabets, ё and the other bytes of one form are so.
bool NeedsTwoCompares(std::uint8_t b, bool fold) {
  const auto spread = static_cast<std::uint8_t>(b ^ Variant(b, fold));
  return (spread & (spread - 1)) != 0 || (b & spread) != spread;
}

// Tests the starts at through last one by one, for a text shorter than a vector or a word.
template <bool kFold>
std::size_t FindBytewise(Search& s, std::size_t n, std::size_t at, std::size_t last) {
  const std::size_t back = n - 1;
  const std::size_t inner = back > 0 ? back - 1 : 0;
  for (; at <= last; ++at) {
    const bool ends = Folded<kFold>(s.text[at]) == s.phrase[0] &&
                      Folded<kFold>(s.text[at + inner]) == s.phrase[inner] &&
                      Folded<kFold>(s.text[at + back]) == s.phrase[back];
    if (ends && Take<kFold>(s, at, n)) return s.count;
  }
  return s.count;
}

// Counts the occurrences of a phrase of one or two bytes that start at at through end − 1.
template <bool kFold>
std::size_t CountBytewise(const std::uint8_t* text, const std::uint8_t* phrase, std::size_t n,
                          std::size_t at, std::size_t end) {
  const std::size_t back = n - 1;
  std::size_t count = 0;
  for (; at < end; ++at) {
    count += Folded<kFold>(text[at]) == phrase[0] && Folded<kFold>(text[at + back]) == phrase[back];
  }
  return count;
}

#if HWY_TARGET == HWY_SCALAR
// The baseline target's own lanes are single bytes; the compiler's 16-byte vectors test sixteen
// starts at once, and the candidates are walked in a mask of their bits.
using generic::Bytes16;
constexpr std::size_t kLanes = generic::kLanes;

// As the vector Variants, in every lane of a generic vector.
template <bool kTwo>
struct GenericVariants {
  Bytes16 one, other;
};

template <bool kFold, bool kTwo>
GenericVariants<kTwo> VariantsOf(std::uint8_t b) {
  const std::uint8_t other = Variant(b, kFold);
  if constexpr (kTwo) return {generic::Set(b), generic::Set(other)};
  return {generic::Set(b), generic::Set(static_cast<std::uint8_t>(b ^ other))};
}

// 0xFF in the lanes of the vector at p that hold either variant.
template <bool kTwo>
HWY_INLINE Bytes16 Holds(const std::uint8_t* p, const GenericVariants<kTwo>& v) {
  const Bytes16 x = generic::Load(p);
  if constexpr (kTwo) return generic::Eq(x, v.one) | generic::Eq(x, v.other);
  return generic::Eq(x | v.other, v.one);
}

// Takes the candidates whose bits are set in marks, bit k standing for the start at + k; true
// once the batch is full.
template <bool kFold>
bool TakeMarks(std::uint32_t marks, Search& s, std::size_t at, std::size_t n) {
  for (; marks != 0; marks &= marks - 1) {
    if (Take<kFold>(s, at + static_cast<std::size_t>(std::countr_zero(marks)), n)) return true;
  }
  return false;
}

// from ≤ last, the last start where the nonempty phrase fits. Two vectors a step, so that a
// stretch without candidates costs one branch per 32 starts.
template <bool kFold, bool kTwo>
std::size_t Find(Search& s, std::size_t n, std::size_t from) {
  const std::size_t back = n - 1;
  const std::size_t last = s.size - n;
  const std::size_t inner = back > 0 ? back - 1 : 0;
  const auto first = VariantsOf<kFold, kTwo>(s.phrase[0]);
  const auto lastButOne = VariantsOf<kFold, kTwo>(s.phrase[inner]);
  const auto final = VariantsOf<kFold, kTwo>(s.phrase[back]);
  const auto candidates = [&](std::size_t at) {
    const std::uint8_t* p = s.text + at;
    return Holds(p, first) & Holds(p + back, final) & Holds(p + inner, lastButOne);
  };
  std::size_t at = from;
  for (; at + 2 * kLanes <= last + 1; at += 2 * kLanes) {
    const Bytes16 m0 = candidates(at), m1 = candidates(at + kLanes);
    if (!generic::AnyNonzero(m0 | m1)) continue;
    const std::uint32_t marks = generic::MarkBits(m0) | generic::MarkBits(m1) << kLanes;
    if (TakeMarks<kFold>(marks, s, at, n)) return s.count;
  }
  for (; at + kLanes <= last + 1; at += kLanes) {
    if (TakeMarks<kFold>(generic::MarkBits(candidates(at)), s, at, n)) return s.count;
  }
  if (at > last) return s.count;
  if (last + 1 < kLanes) return FindBytewise<kFold>(s, n, at, last);
  // The last whole vector of starts, less those already tested.
  const std::size_t tail = last + 1 - kLanes;
  const std::uint32_t tested = (std::uint32_t{1} << (at - tail)) - 1;
  TakeMarks<kFold>(generic::MarkBits(candidates(tail)) & ~tested, s, tail, n);
  return s.count;
}

// Occurrences of one or two bytes are their candidates: each lane counts its own down from zero,
// and the counts are summed before a lane can wrap.
template <bool kFold, bool kTwo>
std::size_t CountShort(const std::uint8_t* text, std::size_t size, const std::uint8_t* phrase,
                       std::size_t n) {
  const std::size_t back = n - 1;
  const std::size_t end = size - back;  // one past the last start
  const auto first = VariantsOf<kFold, kTwo>(phrase[0]);
  const auto final = VariantsOf<kFold, kTwo>(phrase[back]);
  std::size_t count = 0;
  std::size_t at = 0;
  while (at + kLanes <= end) {
    Bytes16 down{};
    for (int step = 0; step < 255 && at + kLanes <= end; ++step, at += kLanes) {
      down -= Holds(text + at, first) & Holds(text + at + back, final);
    }
    count += generic::SumOfLanes(down);
  }
  return count + CountBytewise<kFold>(text, phrase, n, at, end);
}
#else
// Takes the candidates marked in mask, the starts at through at + lanes − 1; an empty mask, the
// common case, costs one test.
template <bool kFold, class D, class M>
bool TakeMarked(D d, M mask, Search& s, std::size_t at, std::size_t n) {
  if (hn::AllFalse(d, mask)) return false;
  constexpr std::size_t kWords = (HWY_MAX_BYTES + 63) / 64;
  std::uint8_t bits[kWords * 8] = {};
  hn::StoreMaskBits(d, mask, bits);
  return TakeBits<kFold>(bits, kWords, s, at, n);
}

// The same for four masks of consecutive vectors at once, their bits laid end to end, so that a
// step with candidates costs one call and one walk over its bits.
template <bool kFold, class D, class M>
HWY_INLINE bool TakeMarked4(D d, M m0, M m1, M m2, M m3, Search& s, std::size_t at, std::size_t n) {
  const std::size_t lanes = hn::Lanes(d);
  // Masks of fewer than eight lanes (the baseline's one) do not fill whole bytes of bits.
  if (lanes % 8 != 0) {
    return TakeMarked<kFold>(d, m0, s, at, n) || TakeMarked<kFold>(d, m1, s, at + lanes, n) ||
           TakeMarked<kFold>(d, m2, s, at + 2 * lanes, n) ||
           TakeMarked<kFold>(d, m3, s, at + 3 * lanes, n);
  }
  constexpr std::size_t kWords = (4 * HWY_MAX_BYTES + 63) / 64;
  std::uint8_t bits[kWords * 8] = {};
  const std::size_t bytes = lanes / 8;
  hn::StoreMaskBits(d, m0, bits);
  hn::StoreMaskBits(d, m1, bits + bytes);
  hn::StoreMaskBits(d, m2, bits + 2 * bytes);
  hn::StoreMaskBits(d, m3, bits + 3 * bytes);
  return TakeBits<kFold>(bits, (4 * bytes + 7) / 8, s, at, n);
}

// A byte of the phrase as the test for the bytes that fold to it: both compared when kTwo, else
// x | spread compared with it, spread being the bit in which the two differ (none when one).
template <class D, bool kTwo>
struct Variants {
  hn::Vec<D> one, other;
};

template <bool kFold, bool kTwo, class D>
Variants<D, kTwo> VariantsOf(D d, std::uint8_t b) {
  const std::uint8_t other = Variant(b, kFold);
  if constexpr (kTwo) return {hn::Set(d, b), hn::Set(d, other)};
  return {hn::Set(d, b), hn::Set(d, static_cast<std::uint8_t>(b ^ other))};
}

// The lanes of the vector at p that hold either variant.
template <class D, bool kTwo>
HWY_INLINE auto Holds(D d, const std::uint8_t* p, const Variants<D, kTwo>& v) {
  const auto bytes = hn::LoadU(d, p);
  if constexpr (kTwo) return hn::Or(hn::Eq(bytes, v.one), hn::Eq(bytes, v.other));
  return hn::Eq(hn::Or(bytes, v.other), v.one);
}

// The starts p through p + lanes − 1 whose first and last bytes match.
template <class D, class V>
HWY_INLINE auto Candidates(D d, const std::uint8_t* p, std::size_t back, const V& first,
                           const V& last) {
  return hn::And(Holds(d, p, first), Holds(d, p + back, last));
}

// The same with the last byte but one, at inner, matching too: a phrase of three bytes has then
// nothing more to compare, and a longer one few false candidates.
template <class D, class V>
HWY_INLINE auto Candidates(D d, const std::uint8_t* p, std::size_t back, std::size_t inner,
                           const V& first, const V& lastButOne, const V& last) {
  return hn::And(Candidates(d, p, back, first, last), Holds(d, p + inner, lastButOne));
}

// from ≤ last, the last start where the nonempty phrase fits.
template <bool kFold, bool kTwo>
std::size_t Find(Search& s, std::size_t n, std::size_t from) {
  const hn::ScalableTag<std::uint8_t> d;
  const std::size_t lanes = hn::Lanes(d);
  const std::size_t back = n - 1;
  const std::size_t last = s.size - n;
  const std::size_t inner = back > 0 ? back - 1 : 0;
  const auto first = VariantsOf<kFold, kTwo>(d, s.phrase[0]);
  const auto lastButOne = VariantsOf<kFold, kTwo>(d, s.phrase[inner]);
  const auto final = VariantsOf<kFold, kTwo>(d, s.phrase[back]);
  std::size_t at = from;
  for (; at + 4 * lanes <= last + 1; at += 4 * lanes) {
    const std::uint8_t* p = s.text + at;
    const auto m0 = Candidates(d, p, back, inner, first, lastButOne, final);
    const auto m1 = Candidates(d, p + lanes, back, inner, first, lastButOne, final);
    const auto m2 = Candidates(d, p + 2 * lanes, back, inner, first, lastButOne, final);
    const auto m3 = Candidates(d, p + 3 * lanes, back, inner, first, lastButOne, final);
    if (hn::AllFalse(d, hn::Or(hn::Or(m0, m1), hn::Or(m2, m3)))) continue;
    if (TakeMarked4<kFold>(d, m0, m1, m2, m3, s, at, n)) return s.count;
  }
  for (; at + lanes <= last + 1; at += lanes) {
    const auto m = Candidates(d, s.text + at, back, inner, first, lastButOne, final);
    if (TakeMarked<kFold>(d, m, s, at, n)) return s.count;
  }
  if (at > last) return s.count;
  if (last + 1 >= lanes) {
    // The last whole vector of starts, less those already tested.
    const std::size_t tail = last + 1 - lanes;
    const auto m = Candidates(d, s.text + tail, back, inner, first, lastButOne, final);
    TakeMarked<kFold>(d, hn::AndNot(hn::FirstN(d, at - tail), m), s, tail, n);
    return s.count;
  }
  return FindBytewise<kFold>(s, n, at, last);
}

// Occurrences of one or two bytes are their candidates: each lane counts its own down from zero,
// two vectors a step, and the counts are widened before a lane can wrap.
template <bool kFold, bool kTwo>
std::size_t CountShort(const std::uint8_t* text, std::size_t size, const std::uint8_t* phrase,
                       std::size_t n) {
  const hn::ScalableTag<std::uint8_t> d;
  const hn::Repartition<std::uint64_t, decltype(d)> wide;
  const std::size_t lanes = hn::Lanes(d);
  const std::size_t back = n - 1;
  const std::size_t end = size - back;  // one past the last start
  const auto first = VariantsOf<kFold, kTwo>(d, phrase[0]);
  const auto final = VariantsOf<kFold, kTwo>(d, phrase[back]);
  auto total = hn::Zero(wide);
  std::size_t at = 0;
  while (at + 2 * lanes <= end) {
    auto counts = hn::Zero(d);
    for (int step = 0; step < 127 && at + 2 * lanes <= end; ++step, at += 2 * lanes) {
      const auto m0 = Candidates(d, text + at, back, first, final);
      const auto m1 = Candidates(d, text + at + lanes, back, first, final);
      counts = hn::Sub(counts, hn::Add(hn::VecFromMask(d, m0), hn::VecFromMask(d, m1)));
    }
    total = hn::Add(total, hn::SumsOf8(counts));
  }
  std::size_t count = hn::GetLane(hn::SumOfLanes(wide, total));
  for (; at + lanes <= end; at += lanes) {
    count += hn::CountTrue(d, Candidates(d, text + at, back, first, final));
  }
  if (at == end) return count;
  if (end >= lanes) {
    // The last whole vector of starts, less those already counted.
    const std::size_t tail = end - lanes;
    const auto m = Candidates(d, text + tail, back, first, final);
    return count + hn::CountTrue(d, hn::AndNot(hn::FirstN(d, at - tail), m));
  }
  return count + CountBytewise<kFold>(text, phrase, n, at, end);
}

#endif  // HWY_TARGET == HWY_SCALAR

// Whether any of the bytes that the vector test compares needs two compares.
bool TestsNeedTwoCompares(const std::uint8_t* phrase, std::size_t n, bool fold) {
  const std::size_t back = n - 1;
  const std::size_t inner = back > 0 ? back - 1 : 0;
  return NeedsTwoCompares(phrase[0], fold) || NeedsTwoCompares(phrase[inner], fold) ||
         NeedsTwoCompares(phrase[back], fold);
}

std::size_t FindAll(Search& s, std::size_t n, std::size_t from, bool fold) {
  if (!fold) return Find<false, false>(s, n, from);
  return TestsNeedTwoCompares(s.phrase, n, true) ? Find<true, true>(s, n, from)
                                                 : Find<true, false>(s, n, from);
}

std::size_t FindOccurrencesHere(const std::uint8_t* text, std::size_t size,
                                const std::uint8_t* phrase, std::size_t n, std::size_t from,
                                std::size_t step, bool fold, std::size_t* starts,
                                std::size_t capacity) {
  Search s{text, phrase, size, from, step, starts, capacity, 0};
  return FindAll(s, n, from, fold);
}

std::size_t CountOccurrencesHere(const std::uint8_t* text, std::size_t size,
                                 const std::uint8_t* phrase, std::size_t n, bool fold) {
  if (n <= 2) {
    if (!fold) return CountShort<false, false>(text, size, phrase, n);
    return TestsNeedTwoCompares(phrase, n, true) ? CountShort<true, true>(text, size, phrase, n)
                                                 : CountShort<true, false>(text, size, phrase, n);
  }
  Search s{text, phrase, size, 0, 1, nullptr, SIZE_MAX, 0};
  return FindAll(s, n, 0, fold);
}

}  // namespace HWY_NAMESPACE
}  // namespace phrase_finder
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace phrase_finder {
HWY_EXPORT(FindOccurrencesHere);
HWY_EXPORT(CountOccurrencesHere);
}  // namespace phrase_finder

namespace {

constexpr std::size_t kNone = std::string_view::npos;

// An empty phrase is not searched for; a folded phrase with a byte that is not its own lower case
// cannot occur, and the vector test, which takes each byte it compares for a lower case, would
// otherwise take a capital in the text for it.
bool Findable(std::string_view phrase, Fold fold) {
  const auto folds = [](char c) { return case_table::ToLower(c) == c; };
  return !phrase.empty() && (fold == Fold::kNo || std::all_of(phrase.begin(), phrase.end(), folds));
}

}  // namespace

std::size_t FindOccurrences(std::string_view text, std::string_view phrase, std::size_t from,
                            std::size_t step, Fold fold, std::size_t* starts,
                            std::size_t capacity) {
  if (capacity == 0 || from > text.size() || text.size() - from < phrase.size()) return 0;
  if (!Findable(phrase, fold)) return 0;
  return HWY_DYNAMIC_DISPATCH(phrase_finder::FindOccurrencesHere)(
      reinterpret_cast<const std::uint8_t*>(text.data()), text.size(),
      reinterpret_cast<const std::uint8_t*>(phrase.data()), phrase.size(), from, step,
      fold == Fold::kYes, starts, capacity);
}

std::string SoughtPhrase(std::string_view fraza, Fold fold) {
  std::string sought(fraza);
  if (fold == Fold::kYes) {
    for (char& c : sought) c = case_table::ToLower(c);
  }
  return sought;
}

std::size_t CountOccurrences(std::string_view text, std::string_view phrase, Fold fold) {
  if (text.size() < phrase.size() || !Findable(phrase, fold)) return 0;
  return HWY_DYNAMIC_DISPATCH(phrase_finder::CountOccurrencesHere)(
      reinterpret_cast<const std::uint8_t*>(text.data()), text.size(),
      reinterpret_cast<const std::uint8_t*>(phrase.data()), phrase.size(), fold == Fold::kYes);
}

std::size_t FindPhrase(std::string_view text, std::string_view phrase, std::size_t from,
                       Fold fold) {
  if (from > text.size() || text.size() - from < phrase.size()) return kNone;
  if (phrase.empty()) return from;
  std::size_t start = kNone;
  FindOccurrences(text, phrase, from, 1, fold, &start, 1);
  return start;
}
#endif  // HWY_ONCE

}  // namespace lexomat
