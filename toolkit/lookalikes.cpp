// AntiAntibot: byte replacement through a pair of tables. The replacement of a byte depends on
// the byte alone, so all 256 outcomes are worked out once per call and the text is mapped in one
// pass, instead of walking the whole from table at every byte.
#include <array>
#include <cstdint>

#include "toolkit/errors.h"
#include "toolkit/vtext.h"

namespace {

// What the walk through from, entry 1 first, makes of each byte value.
struct Outcomes {
  std::array<char, 256> result;
  std::array<std::uint8_t, 256> flags;
};
constexpr std::uint8_t kReplaced = 1;  // at least one entry of from matched on the way
constexpr std::uint8_t kFails = 2;     // the walk reaches an entry of from beyond the end of to

// Built backwards: the outcome of entering entry j with byte v is that of entering j + 1 with
// v, unless v equals from[j], in which case it is the outcome of entering j + 1 with to[j].
// Each step changes one entry, so the tables cost Length(from) + 256 steps.
Outcomes BuildOutcomes(const Text& from, const Text& to) {
  Outcomes o{};
  for (int b = 0; b < 256; ++b) o.result[b] = static_cast<char>(b);
  for (std::size_t j = from.view().size(); j-- > 0;) {
    const auto v = static_cast<unsigned char>(from.view()[j]);
    if (j >= to.view().size()) {
      o.flags[v] = kFails;
      continue;
    }
    const auto next = static_cast<unsigned char>(to.view()[j]);
    o.result[v] = o.result[next];
    o.flags[v] = kReplaced | o.flags[next];
  }
  return o;
}

}  // namespace

Text vText::AntiAntibot(const Text& text, Truth& changed, const Text& from, const Text& to) {
  const Outcomes outcomes = BuildOutcomes(from, to);
  std::string result(text.view());
  std::uint8_t seen = 0;
  for (char& c : result) {
    const auto b = static_cast<unsigned char>(c);
    seen |= outcomes.flags[b];
    // The replacements made up to the failing read stay reported.
    if (seen & kFails) break;
    c = outcomes.result[b];
  }
  if (seen & kReplaced) changed = 1;
  if (seen & kFails) throw ERangeError();
  return Text(std::move(result));
}
