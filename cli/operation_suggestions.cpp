#include "cli/operation_suggestions.h"

#include <algorithm>
#include <numeric>

using namespace lexomat;

namespace {

char Folded(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameFolded(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) { return Folded(x) == Folded(y); });
}

// How many edits a name of that length may lie from an operation: one for the short names, where
// two would reach unrelated ones, two from six letters on.
std::size_t Reach(std::size_t length) {
  return std::clamp<std::size_t>(length / 3, 1, 2);
}

// The edits (insertion, deletion, change, swap of neighbours) between a and b, case aside, or
// limit + 1 once it is known to exceed limit. The lengths' difference alone decides for a long
// a, so a hostile name costs nothing.
std::size_t Distance(std::string_view a, std::string_view b, std::size_t limit) {
  const std::size_t gap = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
  if (gap > limit) return limit + 1;
  std::vector<std::size_t> before(b.size() + 1), previous(b.size() + 1), row(b.size() + 1);
  std::iota(previous.begin(), previous.end(), 0);
  for (std::size_t i = 1; i <= a.size(); ++i) {
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const bool same = Folded(a[i - 1]) == Folded(b[j - 1]);
      row[j] = std::min({previous[j] + 1, row[j - 1] + 1, previous[j - 1] + (same ? 0 : 1)});
      const bool swapped = i > 1 && j > 1 && Folded(a[i - 1]) == Folded(b[j - 2]) &&
                           Folded(a[i - 2]) == Folded(b[j - 1]);
      if (swapped) row[j] = std::min(row[j], before[j - 2] + 1);
    }
    before.swap(previous);
    previous.swap(row);
  }
  return std::min(previous[b.size()], limit + 1);
}

// Whether name, of two characters or more, begins the operation's name, case aside.
bool Begins(std::string_view name, std::string_view operation) {
  return name.size() >= 2 && name.size() < operation.size() &&
         SameFolded(name, operation.substr(0, name.size()));
}

}  // namespace

std::vector<const Operation*> NearestOperations(std::string_view name) {
  const auto& all = operations::Operations();
  for (const Operation& op : all) {
    if (SameFolded(name, op.name)) return {&op};
  }
  std::vector<const Operation*> nearest;
  std::size_t best = 0;
  for (const Operation& op : all) {
    const std::size_t reach = Reach(std::string_view(op.name).size());
    const std::size_t d = Distance(name, op.name, reach);
    if (d > reach || (!nearest.empty() && d > best)) continue;
    if (nearest.empty() || d < best) nearest.clear();
    best = d;
    nearest.push_back(&op);
  }
  std::vector<const Operation*> offered;
  for (const Operation& op : all) {
    if (Begins(name, op.name) || std::ranges::find(nearest, &op) != nearest.end()) {
      offered.push_back(&op);
    }
  }
  return offered;
}

std::string DidYouMean(std::string_view name) {
  const std::vector<const Operation*> nearest = NearestOperations(name);
  if (nearest.empty()) return "";
  std::string s = "; did you mean ";
  for (std::size_t i = 0; i < nearest.size(); ++i) {
    if (i > 0) s += i + 1 == nearest.size() ? " or " : ", ";
    s += nearest[i]->name;
  }
  return s + "?";
}

std::string UnknownOperation(std::string_view name) {
  return "unknown operation " + std::string(name) + DidYouMean(name);
}
