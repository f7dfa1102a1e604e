#include "base/key_line_search.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

#include "toolkit/case_table.h"

// Compiled once per processor target; hwy/foreach_target.h includes this file again for each.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "base/key_line_search.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

namespace lexomat {

#ifndef LEXOMAT_KEY_LINE_SEARCH_ONCE
#define LEXOMAT_KEY_LINE_SEARCH_ONCE
namespace key_line_search {

constexpr std::size_t kNone = std::string_view::npos;

// A byte tested at an offset from a line start: with the bits of `fold` set it must equal
// `target`. A letter whose two cases differ in one bit is tested in both cases at once.
struct Anchor {
  std::ptrdiff_t offset;
  std::uint8_t fold, target;
};

// The LF that ends the line before: the filler where the key has too few bytes to test.
constexpr Anchor kLineEndBefore{-1, 0, '\n'};

// The key's byte at i, when its cases differ in at most one bit.
inline bool KeyByte(std::string_view key, std::size_t i, Anchor& anchor) {
  const auto lower = static_cast<std::uint8_t>(case_table::ToLower(key[i]));
  const auto upper = static_cast<std::uint8_t>(case_table::ToUpper(case_table::ToLower(key[i])));
  const std::uint8_t fold = lower ^ upper;
  if ((fold & (fold - 1)) != 0) return false;
  anchor = Anchor{static_cast<std::ptrdiff_t>(i), fold, static_cast<std::uint8_t>(lower | fold)};
  return true;
}

// What the vector loop tests: the "=" behind the key and one byte of the key, then, for the rare
// vectors where some start passes, two more of its bytes (the line end in front where the key
// has fewer bytes that can be tested).
struct Plan {
  Anchor first, second, third;
};

// Lines sampled across the text's first bytes (most of a base section) to choose the key's bytes
// that the loop tests, each looked for within so many bytes of its place, and how many of the
// key's first bytes may be chosen: the choice costs the same for every text and key, however
// long. The span is one that the cache still holds when the loop reads it.
constexpr std::size_t kSampledLines = 8;
constexpr std::size_t kSampledSpan = 64 * 1024;
constexpr std::size_t kSampledReach = 256;
constexpr std::size_t kChoosableBytes = 64;

// The start of the first line that begins within reach of `at` (at included); npos when none.
inline std::size_t LineStartNear(std::string_view text, std::size_t at) {
  if (at == 0) return 0;
  const std::size_t lf = text.substr(at - 1, kSampledReach).find('\n');
  return lf == std::string_view::npos ? lf : at + lf;
}

// How many lines, spread evenly over the sampled span, whose "=" stands where the key's would (its
// neighbours in a base section) hold each byte of the key at its place, folded alike: the bytes
// that the fewest share are the ones that pass the fewest starts. Lines spread apart, since
// neighbouring keys share their early bytes the more the closer they stand. Counts the
// first `choosable` bytes of the key, whose folded bytes are `lower`.
using ByteCounts = std::array<std::uint8_t, kChoosableBytes>;
inline ByteCounts SharedBytes(std::string_view text, const ByteCounts& lower, std::size_t keySize,
                              std::size_t choosable) {
  ByteCounts shared{};
  // The sampled places are fetched all at once: one by one, each would wait for the cache.
  const std::size_t step = std::min(text.size(), kSampledSpan) / kSampledLines;
  for (std::size_t line = 1; line < kSampledLines; ++line)
    __builtin_prefetch(text.data() + line * step);
  for (std::size_t line = 0; line < kSampledLines; ++line) {
    const std::size_t s = LineStartNear(text, line * step);
    if (s == std::string_view::npos || s + keySize >= text.size()) continue;
    if (text[s + keySize] != '=') continue;
    for (std::size_t i = 0; i < choosable; ++i) {
      shared[i] += static_cast<std::uint8_t>(case_table::ToLower(text[s + i])) == lower[i];
    }
  }
  return shared;
}

// text begins at a line start. Of bytes shared alike, the earlier is taken. Costs a few hundred
// nanoseconds, paid again for every section that a skim searches.
inline Plan PlanFor(std::string_view text, std::string_view key) {
  const std::size_t choosable = std::min(key.size(), kChoosableBytes);
  ByteCounts lower{};
  std::array<Anchor, kChoosableBytes> candidates;
  std::array<bool, kChoosableBytes> testable{};
  for (std::size_t i = 0; i < choosable; ++i) {
    lower[i] = static_cast<std::uint8_t>(case_table::ToLower(key[i]));
    testable[i] = KeyByte(key, i, candidates[i]);
  }
  const ByteCounts shared = SharedBytes(text, lower, key.size(), choosable);
  Anchor anchors[3] = {kLineEndBefore, kLineEndBefore, kLineEndBefore};
  for (Anchor& anchor : anchors) {
    std::size_t best = kNone;
    for (std::size_t i = 0; i < choosable; ++i) {
      if (testable[i] && (best == kNone || shared[i] < shared[best])) best = i;
    }
    if (best == kNone) break;
    testable[best] = false;
    anchor = candidates[best];
  }
  return Plan{anchors[0], anchors[1], anchors[2]};
}

// Whether the line starting at s holds key and "=" (s + key.size() lies inside text).
inline bool IsKeyLineAt(std::string_view text, std::size_t s, std::string_view key) {
  if (s > 0 && text[s - 1] != '\n') return false;
  if (text[s + key.size()] != '=') return false;
  for (std::size_t i = 0; i < key.size(); ++i) {
    if (case_table::ToLower(text[s + i]) != case_table::ToLower(key[i])) return false;
  }
  return true;
}

inline bool IsBracketLineAt(std::string_view text, std::size_t p) {
  return text[p] == '[' && (p == 0 || text[p - 1] == '\n');
}

// A line found: where it starts, and whether it is a line of the key (else it begins with "[";
// it may be both). `at` is kNone when nothing was found.
struct Hit {
  std::size_t at;
  bool keyLine;
};

// The first line from `from` up to `to` (inclusive) that is a line of the key or, with
// brackets, begins with "[", tested start by start.
inline Hit FirstHitFrom(std::string_view text, std::string_view key, std::size_t from,
                        std::size_t to, bool brackets = true) {
  for (std::size_t s = from; s <= to && s < text.size(); ++s) {
    const bool keyLine = s + key.size() < text.size() && IsKeyLineAt(text, s, key);
    if (keyLine || (brackets && IsBracketLineAt(text, s))) return Hit{s, keyLine};
  }
  return Hit{kNone, false};
}

}  // namespace key_line_search
#endif

HWY_BEFORE_NAMESPACE();
namespace key_line_search {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// The first lane of m, in lane order, for which accept(lane) holds; kNone when there is none.
// Visits the set lanes only: a round that passes the first test has few of them.
template <class D, class M, class Accept>
std::size_t FirstLaneWhere(D d, M m, Accept accept) {
  if (hn::AllFalse(d, m)) return kNone;
  std::uint8_t bytes[HWY_MAX_BYTES / 8 + 8] = {};
  const std::size_t used = hn::StoreMaskBits(d, m, bytes);
  for (std::size_t word = 0; word * 8 < used; ++word) {
    std::uint64_t bits = 0;
    for (std::size_t k = 0; k < 8 && word * 8 + k < used; ++k) {
      bits |= std::uint64_t{bytes[word * 8 + k]} << (8 * k);
    }
    for (; bits != 0; bits &= bits - 1) {
      const std::size_t lane = word * 64 + static_cast<std::size_t>(std::countr_zero(bits));
      if (accept(lane)) return lane;
    }
  }
  return kNone;
}

// Tests the starts from 1 on, four vectors of them a round while whole vectors lie inside the
// text, then one a round; returns the first key line or, with kBrackets, the first "[" line,
// whichever comes first (the caller has tested the brackets up to the key's size). Gives through
// `next` the first start left untested when nothing is found. kFirstFolds: the first anchor's
// byte has two cases.
//
// The "[" is looked for in the bytes loaded behind the keys, so a vector of starts s tests the
// brackets at s + key size: one load a vector less. That finds no bracket line too early: a key
// line at p ends beyond p + key size, so no bracket line that the vector finds lies between a
// key line still to be tested and its own start. The rounds begin at `aligned`, where those
// loads behind the keys begin a cache line: a load across two lines costs half as much again, and
// the round is bound by its loads. The starts before it go by a vector at a time; those that
// the rounds then test again are fewer than a vector's.
template <bool kBrackets, bool kFirstFolds>
Hit ScanVectorWise(std::string_view text, std::string_view key, const Plan& plan,
                   std::size_t aligned, std::size_t* next) {
  const std::size_t size = text.size(), keySize = key.size();
  const hn::ScalableTag<std::uint8_t> d;
  const std::size_t lanes = hn::Lanes(d);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto matches = [&](const Anchor& a, std::size_t s) {
    const auto v = hn::LoadU(d, bytes + static_cast<std::ptrdiff_t>(s) + a.offset);
    return hn::Eq(hn::Or(v, hn::Set(d, a.fold)), hn::Set(d, a.target));
  };
  const auto matchesFirst = [&](std::size_t s) {
    const auto v = hn::LoadU(d, bytes + static_cast<std::ptrdiff_t>(s) + plan.first.offset);
    if constexpr (kFirstFolds)
      return hn::Eq(hn::Or(v, hn::Set(d, plan.first.fold)), hn::Set(d, plan.first.target));
    else
      return hn::Eq(v, hn::Set(d, plan.first.target));
  };
  // The first key line among the starts of one vector that pass every test, or kNone.
  const auto confirm = [&](std::size_t s, auto m) -> std::size_t {
    m = hn::And(m, hn::And(matches(plan.second, s), matches(plan.third, s)));
    const std::size_t lane =
        FirstLaneWhere(d, m, [&](std::size_t i) { return IsKeyLineAt(text, s + i, key); });
    return lane == kNone ? kNone : s + lane;
  };
  const auto behind = [&](std::size_t s) { return hn::LoadU(d, bytes + s + keySize); };
  const auto firstTest = [&](std::size_t s, auto v) {
    return hn::And(hn::Eq(v, hn::Set(d, '=')), matchesFirst(s));
  };
  // The "[" among the bytes behind the keys.
  const auto open = [&](auto v) { return hn::Eq(v, hn::Set(d, '[')); };
  // The first "[" line among the bytes of v, loaded at the starts s behind the keys, or kNone.
  const auto bracket = [&](std::size_t s, auto v) -> std::size_t {
    const std::size_t lane = FirstLaneWhere(
        d, open(v), [&](std::size_t i) { return IsBracketLineAt(text, s + keySize + i); });
    return lane == kNone ? kNone : s + keySize + lane;
  };
  // The first hit among the starts of one vector; v holds the bytes behind their keys.
  const auto one = [&](std::size_t s, auto v) -> Hit {
    const std::size_t keyLine = confirm(s, firstTest(s, v));
    if constexpr (kBrackets) {
      const std::size_t openLine = bracket(s, v);
      // A bracket line may be a line of the key too, tested only in a later vector.
      if (openLine < keyLine) {
        return Hit{openLine, openLine + keySize < size && IsKeyLineAt(text, openLine, key)};
      }
    }
    return Hit{keyLine, keyLine != kNone};
  };
  // The round's first test, without a mask: zero in the lanes whose start has "=" behind its key
  // and the first anchor's byte, or, with kBrackets, a "[" there. Compares into masks and their
  // joins would cost the round more than its loads.
  const auto firstMisses = [&](std::size_t s, auto v) {
    auto anchor = hn::LoadU(d, bytes + static_cast<std::ptrdiff_t>(s) + plan.first.offset);
    if constexpr (kFirstFolds) anchor = hn::Or(anchor, hn::Set(d, plan.first.fold));
    auto misses =
        hn::Or(hn::Xor(anchor, hn::Set(d, plan.first.target)), hn::Xor(v, hn::Set(d, '=')));
    if constexpr (kBrackets) misses = hn::Min(misses, hn::Xor(v, hn::Set(d, '[')));
    return misses;
  };
  // Whether some start passed the first test.
  const auto passes = [&](auto misses) { return !hn::AllFalse(d, hn::Eq(misses, hn::Zero(d))); };
  std::size_t s = 1;
  for (; s < aligned && s + lanes + keySize <= size; s += lanes) {
    const Hit hit = one(s, behind(s));
    if (hit.at != kNone) return hit;
  }
  if (s >= aligned) s = aligned;
  // Four vectors a round, so that one test of their first tests decides most rounds.
  for (; s + 4 * lanes + keySize <= size; s += 4 * lanes) {
    const auto v0 = behind(s), v1 = behind(s + lanes), v2 = behind(s + 2 * lanes),
               v3 = behind(s + 3 * lanes);
    const auto m0 = firstMisses(s, v0), m1 = firstMisses(s + lanes, v1),
               m2 = firstMisses(s + 2 * lanes, v2), m3 = firstMisses(s + 3 * lanes, v3);
    if (HWY_LIKELY(!passes(hn::Min(hn::Min(m0, m1), hn::Min(m2, m3))))) continue;
    // Only the vectors where some start passed are tested in full.
    Hit hit{kNone, false};
    if (passes(m0)) hit = one(s, v0);
    if (hit.at == kNone && passes(m1)) hit = one(s + lanes, v1);
    if (hit.at == kNone && passes(m2)) hit = one(s + 2 * lanes, v2);
    if (hit.at == kNone && passes(m3)) hit = one(s + 3 * lanes, v3);
    if (hit.at != kNone) return hit;
  }
  for (; s + lanes + keySize <= size; s += lanes) {
    const Hit hit = one(s, behind(s));
    if (hit.at != kNone) return hit;
  }
  *next = s;
  return Hit{kNone, false};
}

template <bool kBrackets>
Hit ScanVectorWise(std::string_view text, std::string_view key, std::size_t aligned,
                   std::size_t* next) {
  const Plan plan = PlanFor(text, key);
  return plan.first.fold != 0 ? ScanVectorWise<kBrackets, true>(text, key, plan, aligned, next)
                              : ScanVectorWise<kBrackets, false>(text, key, plan, aligned, next);
}

Hit FindVectorWise(std::string_view text, std::string_view key, std::size_t aligned,
                   std::size_t* next) {
  return ScanVectorWise<false>(text, key, aligned, next);
}

Hit FindWithBracketsVectorWise(std::string_view text, std::string_view key, std::size_t aligned,
                               std::size_t* next) {
  return ScanVectorWise<true>(text, key, aligned, next);
}

// NOLINTNEXTLINE(google-readability-namespace-comments)
}  // namespace HWY_NAMESPACE
}  // namespace key_line_search
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace key_line_search {
HWY_EXPORT(FindVectorWise);
HWY_EXPORT(FindWithBracketsVectorWise);

bool Searchable(std::string_view key) {
  return std::none_of(key.begin(), key.end(), [](char c) { return c == '=' || c == '\n'; });
}

// The first start from 1 on whose bytes behind the key begin a cache line: where the vector
// loop's loads behind the keys are aligned.
std::size_t AlignedStart(std::string_view text, std::string_view key) {
  constexpr std::size_t kCacheLine = 64;
  const auto behind = reinterpret_cast<std::uintptr_t>(text.data()) + 1 + key.size();
  return 1 + (kCacheLine - behind % kCacheLine) % kCacheLine;
}

// The first hit by the vector loop: the start 0 (which has no LF in front), the brackets that
// the vector loop leaves before it (none of which can follow a key line that the loop would
// find), the vector loop, then the starts that the loop left, one by one.
Hit VectorHit(std::string_view text, std::string_view key, bool brackets) {
  const Hit first = FirstHitFrom(text, key, 0, 0, brackets);
  if (first.at != kNone) return first;
  for (std::size_t p = 1; brackets && p <= key.size() && p < text.size(); ++p) {
    if (IsBracketLineAt(text, p)) {
      return Hit{p, p + key.size() < text.size() && IsKeyLineAt(text, p, key)};
    }
  }
  std::size_t next = 1;
  const std::size_t aligned = AlignedStart(text, key);
  const Hit hit = brackets
                      ? HWY_DYNAMIC_DISPATCH(FindWithBracketsVectorWise)(text, key, aligned, &next)
                      : HWY_DYNAMIC_DISPATCH(FindVectorWise)(text, key, aligned, &next);
  if (hit.at != kNone) return hit;
  return FirstHitFrom(text, key, next, text.size(), brackets);
}

// Lines tested one by one before the vector loop takes over: where a hit is that near (in the
// lines that a skim keeps, every line is one), the loop's choice of bytes costs more than the
// lines.
constexpr int kWalkedLines = 4;

// The first hit: the first lines walked, then the vector loop on the rest.
Hit FirstHit(std::string_view text, std::string_view key, bool brackets) {
  std::size_t s = 0;
  for (int line = 0; line < kWalkedLines; ++line) {
    if (s >= text.size()) return Hit{kNone, false};
    const bool keyLine = s + key.size() < text.size() && IsKeyLineAt(text, s, key);
    if (keyLine || (brackets && text[s] == '[')) return Hit{s, keyLine};
    const std::size_t lf = text.find('\n', s);
    if (lf == kNone) return Hit{kNone, false};
    s = lf + 1;
  }
  const Hit hit = VectorHit(text.substr(s), key, brackets);
  return hit.at == kNone ? hit : Hit{s + hit.at, hit.keyLine};
}

}  // namespace key_line_search

std::size_t FindKeyLine(std::string_view text, std::string_view key) {
  using namespace key_line_search;
  if (!Searchable(key)) return kNone;
  return FirstHit(text, key, false).at;
}

KeyLineOrBracket FindKeyLineOrBracket(std::string_view text, std::string_view key) {
  using namespace key_line_search;
  if (!Searchable(key)) {
    std::size_t p = text.find('[');
    while (p != kNone && !IsBracketLineAt(text, p)) p = text.find('[', p + 1);
    return KeyLineOrBracket{p, false};
  }
  const Hit hit = FirstHit(text, key, true);
  return KeyLineOrBracket{hit.at, hit.keyLine};
}
#endif

}  // namespace lexomat
