// AntiAntibot: byte replacement through a pair of tables. The replacement of a byte depends on
// the byte alone, so all 256 outcomes are worked out once per pair of tables and the text is mapped
// in one pass, instead of walking the whole from table at every byte.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "toolkit/byte_map.h"
#include "toolkit/byte_set.h"
#include "toolkit/errors.h"
#include "toolkit/large_string.h"
#include "toolkit/vtext.h"

namespace lexomat {

namespace {

// What the walk through from, entry 1 first, makes of each byte value.
struct Outcomes {
  ByteTable result;
  ByteTable flags;
};
constexpr std::uint8_t kReplaced = 1;  // at least one entry of from matched on the way
constexpr std::uint8_t kFails = 2;     // the walk reaches an entry of from beyond the end of to

// Built backwards: the outcome of entering entry j with byte v is that of entering j + 1 with
// v, unless v equals from[j], in which case it is the outcome of entering j + 1 with to[j].
// Each step changes one entry, so the tables cost Length(from) + 256 steps.
Outcomes BuildOutcomes(const Text& from, const Text& to) {
  Outcomes o{kSameByte, {}};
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

// Byte by byte up to the first failing walk, for a from that is longer than to: the replacements
// made up to the failing read stay reported.
void MapUntilFailure(const Outcomes& outcomes, std::string_view text, Truth& changed, char* out) {
  std::uint8_t seen = 0;
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    seen |= outcomes.flags[b];
    if (seen & kFails) break;
    *out++ = static_cast<char>(outcomes.result[b]);
  }
  if (seen & kReplaced) changed = 1;
  if (seen & kFails) throw ERangeError();
}

// The outcomes of one pair of tables, prepared for the vector map and scan.
struct Prepared {
  Prepared(std::string_view fromBytes, std::string_view toBytes, const Outcomes& o)
      : from(fromBytes), to(toBytes), outcomes(o), map(o.result), replaced(o.flags) {}
  std::string from, to;
  Outcomes outcomes;
  ByteMap map;
  ByteSet replaced;
};

// Callers pass the same pair of tables call after call, so the last pair's preparation is kept
// for the thread: a short text then costs two string compares instead of building the tables.
const Prepared& PreparedFor(const Text& from, const Text& to) {
  thread_local std::optional<Prepared> last;
  if (!last || last->from != from.view() || last->to != to.view()) {
    last.emplace(from.view(), to.view(), BuildOutcomes(from, to));
  }
  return *last;
}

}  // namespace

// When no walk can fail, the mapping and the question whether anything was replaced are
// separate passes over the text, each at the rate of its loads, and the second stops at the
// first replaced byte.
Text vText::AntiAntibot(const Text& text, Truth& changed, const Text& from, const Text& to) {
  return Text(FilledString(text.view().size(), [&](char* out, std::size_t) {
    AntiAntibotInto(text, changed, from, to, out);
  }));
}

void vText::AntiAntibotInto(const Text& text, Truth& changed, const Text& from, const Text& to,
                            char* out) {
  const Prepared& prepared = PreparedFor(from, to);
  const bool canFail = from.view().size() > to.view().size();
  if (canFail) return MapUntilFailure(prepared.outcomes, text.view(), changed, out);
  if (prepared.replaced.AnyIn(text.view())) changed = 1;
  MapBytes(prepared.map, text.view().data(), out, text.view().size());
}

}  // namespace lexomat
