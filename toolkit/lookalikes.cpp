// AntiAntibot: byte replacement through a pair of tables. The replacement of a byte depends on
// the byte alone, so all 256 outcomes are worked out once per call and the text is mapped in one
// pass, instead of walking the whole from table at every byte.
#include <array>

#include "toolkit/errors.h"
#include "toolkit/vtext.h"

namespace {

// What the walk through from, entry 1 first, makes of one byte value.
struct Outcome {
  char result;
  bool replaced;  // at least one entry of from matched on the way
  bool fails;     // the walk reaches an entry of from beyond the end of to
};
using OutcomeTable = std::array<Outcome, 256>;

// Built backwards: the outcome of entering entry j with byte v is that of entering j + 1 with
// v, unless v equals from[j], in which case it is the outcome of entering j + 1 with to[j].
// Each step changes one entry, so the table costs Length(from) + 256 steps.
OutcomeTable BuildOutcomes(const Text& from, const Text& to) {
  OutcomeTable table{};
  for (int b = 0; b < 256; ++b) table[b] = {static_cast<char>(b), false, false};
  for (std::size_t j = from.view().size(); j-- > 0;) {
    Outcome& entry = table[static_cast<unsigned char>(from.view()[j])];
    if (j >= to.view().size()) {
      entry = {entry.result, false, true};
      continue;
    }
    const Outcome next = table[static_cast<unsigned char>(to.view()[j])];
    entry = {next.result, true, next.fails};
  }
  return table;
}

}  // namespace

Text vText::AntiAntibot(const Text& text, Truth& changed, const Text& from, const Text& to) {
  const OutcomeTable outcomes = BuildOutcomes(from, to);
  std::string result(text.view());
  bool replaced = false;
  for (char& c : result) {
    const Outcome& outcome = outcomes[static_cast<unsigned char>(c)];
    replaced |= outcome.replaced;
    if (outcome.fails) {
      // The replacements made before the failing read stay reported.
      if (replaced) changed = 1;
      throw ERangeError();
    }
    c = outcome.result;
  }
  if (replaced) changed = 1;
  return Text(std::move(result));
}
