#include "base/key_line_search.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "toolkit/case_table.h"

// Compiled once per processor target; hwy/foreach_target.h includes this file again for each.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "base/key_line_search.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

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

// Lines sampled from the text's start to choose the key's bytes that the loop tests.
constexpr std::size_t kSampledLines = 16;

// How many of the first lines of text whose "=" stands where the key's would (its neighbours in
// a base section) hold each byte of the key at its place, folded alike: the bytes that the
// fewest share are the ones that pass the fewest starts.
inline std::vector<std::size_t> SharedBytes(std::string_view text, std::string_view key) {
  std::vector<std::size_t> shared(key.size(), 0);
  std::size_t s = 0;
  for (std::size_t lines = 0; lines < kSampledLines && s < text.size(); ++lines) {
    if (s + key.size() < text.size() && text[s + key.size()] == '=') {
      for (std::size_t i = 0; i < key.size(); ++i) {
        shared[i] += case_table::ToLower(text[s + i]) == case_table::ToLower(key[i]);
      }
    }
    const std::size_t lf = text.find('\n', s);
    if (lf == std::string_view::npos) break;
    s = lf + 1;
  }
  return shared;
}

// text begins at a line start. Of bytes shared alike, the earlier is taken: neighbouring keys
// differ from the key in their early bytes all along, in their late bytes only now and then.
inline Plan PlanFor(std::string_view text, std::string_view key) {
  const std::vector<std::size_t> shared = SharedBytes(text, key);
  Anchor anchors[3] = {kLineEndBefore, kLineEndBefore, kLineEndBefore};
  std::vector<bool> taken(key.size(), false);
  for (Anchor& anchor : anchors) {
    std::size_t best = kNone;
    for (std::size_t i = 0; i < key.size(); ++i) {
      Anchor candidate;
      if (taken[i] || !KeyByte(key, i, candidate)) continue;
      if (best == kNone || shared[i] < shared[best]) best = i;
    }
    if (best == kNone) break;
    taken[best] = true;
    KeyByte(key, best, anchor);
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

// The first start from `from` up to `last` (inclusive) tested one by one.
inline std::size_t FindOneByOne(std::string_view text, std::string_view key, std::size_t from,
                                std::size_t last) {
  for (std::size_t s = from; s <= last; ++s) {
    if (IsKeyLineAt(text, s, key)) return s;
  }
  return kNone;
}

}  // namespace key_line_search
#endif

HWY_BEFORE_NAMESPACE();
namespace key_line_search {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Tests the starts from 1 on, a vector of them at a time, while a whole vector's bytes lie inside
// the text; returns the first found, or through `next` the first start left untested.
std::size_t FindVectorWise(const char* data, std::size_t size, const char* keyData,
                           std::size_t keySize, std::size_t* next) {
  const std::string_view text(data, size), key(keyData, keySize);
  const hn::ScalableTag<std::uint8_t> d;
  const std::size_t lanes = hn::Lanes(d);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(data);
  const Plan plan = PlanFor(text, key);
  const auto matches = [&](const Anchor& a, std::size_t s) {
    const auto v = hn::LoadU(d, bytes + static_cast<std::ptrdiff_t>(s) + a.offset);
    return hn::Eq(hn::Or(v, hn::Set(d, a.fold)), hn::Set(d, a.target));
  };
  // The starts of one vector that pass every test, compared in full.
  const auto confirm = [&](std::size_t s, auto m) -> std::size_t {
    m = hn::And(m, hn::And(matches(plan.second, s), matches(plan.third, s)));
    if (hn::AllFalse(d, m)) return kNone;
    std::uint8_t bits[HWY_MAX_BYTES / 8 + 8] = {};
    hn::StoreMaskBits(d, m, bits);
    for (std::size_t i = 0; i < lanes; ++i) {
      if ((bits[i / 8] >> (i % 8) & 1) && IsKeyLineAt(text, s + i, key)) return s + i;
    }
    return kNone;
  };
  const auto firstTest = [&](std::size_t s) {
    return hn::And(hn::Eq(hn::LoadU(d, bytes + s + keySize), hn::Set(d, '=')),
                   matches(plan.first, s));
  };
  std::size_t s = 1;
  // Four vectors a round, so that one test of their first masks decides most rounds.
  for (; s + 4 * lanes + keySize <= size; s += 4 * lanes) {
    const auto m0 = firstTest(s);
    const auto m1 = firstTest(s + lanes);
    const auto m2 = firstTest(s + 2 * lanes);
    const auto m3 = firstTest(s + 3 * lanes);
    if (HWY_LIKELY(hn::AllFalse(d, hn::Or(hn::Or(m0, m1), hn::Or(m2, m3))))) continue;
    std::size_t found = confirm(s, m0);
    if (found == kNone) found = confirm(s + lanes, m1);
    if (found == kNone) found = confirm(s + 2 * lanes, m2);
    if (found == kNone) found = confirm(s + 3 * lanes, m3);
    if (found != kNone) return found;
  }
  for (; s + lanes + keySize <= size; s += lanes) {
    const std::size_t found = confirm(s, firstTest(s));
    if (found != kNone) return found;
  }
  *next = s;
  return kNone;
}

// NOLINTNEXTLINE(google-readability-namespace-comments)
}  // namespace HWY_NAMESPACE
}  // namespace key_line_search
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace key_line_search {
HWY_EXPORT(FindVectorWise);
}  // namespace key_line_search

std::size_t FindKeyLine(std::string_view text, std::string_view key) {
  using namespace key_line_search;
  if (key.find_first_of("=\n") != std::string_view::npos || text.size() <= key.size()) {
    return kNone;
  }
  const std::size_t last = text.size() - key.size() - 1;
  if (IsKeyLineAt(text, 0, key)) return 0;
  std::size_t next = 1;
  const std::size_t found =
      HWY_DYNAMIC_DISPATCH(FindVectorWise)(text.data(), text.size(), key.data(), key.size(), &next);
  if (found != kNone) return found;
  return FindOneByOne(text, key, next, last);
}
#endif
