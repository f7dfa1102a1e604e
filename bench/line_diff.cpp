#include "bench/line_diff.h"

#include <algorithm>

namespace {

// One line deleted (the old line at x) or inserted (the new line at y), at the point (x, y).
struct Edit {
  std::ptrdiff_t x, y;
  bool inserted;
};

// The hunks of edits in order, neighbours merged.
std::vector<LineHunk> hunksOf(const std::vector<Edit>& edits, std::size_t from) {
  std::vector<LineHunk> hunks;
  for (const Edit& e : edits) {
    const std::size_t x = from + e.x;
    const std::size_t y = from + e.y;
    LineHunk one{x, x + (e.inserted ? 0 : 1), y, y + (e.inserted ? 1 : 0)};
    if (!hunks.empty() && hunks.back().oldTo == one.oldFrom && hunks.back().newTo == one.newFrom) {
      hunks.back().oldTo = one.oldTo;
      hunks.back().newTo = one.newTo;
    } else {
      hunks.push_back(one);
    }
  }
  return hunks;
}

}  // namespace

std::optional<std::vector<LineHunk>> smallDiff(const FileLines& older, const FileLines& newer,
                                               std::size_t from, std::size_t oldTo,
                                               std::size_t newTo, int mostLines) {
  const auto n = static_cast<std::ptrdiff_t>(oldTo - from);
  const auto m = static_cast<std::ptrdiff_t>(newTo - from);
  const std::ptrdiff_t offset = mostLines + 1;
  // v[offset + k]: the furthest x reached on diagonal k = x - y; trace keeps v before each step,
  // to walk the path back.
  std::vector<std::ptrdiff_t> v(2 * offset + 1, 0);
  std::vector<std::vector<std::ptrdiff_t>> trace;
  auto down = [&](std::ptrdiff_t d, std::ptrdiff_t k, const std::vector<std::ptrdiff_t>& at) {
    return k == -d || (k != d && at[offset + k - 1] < at[offset + k + 1]);
  };
  for (std::ptrdiff_t d = 0; d <= mostLines; ++d) {
    trace.push_back(v);
    for (std::ptrdiff_t k = -d; k <= d; k += 2) {
      std::ptrdiff_t x = down(d, k, v) ? v[offset + k + 1] : v[offset + k - 1] + 1;
      std::ptrdiff_t y = x - k;
      while (x < n && y < m && older[from + x] == newer[from + y]) ++x, ++y;
      v[offset + k] = x;
      if (x < n || y < m) continue;
      // Found with d edits: walk back from the end, one edit a step.
      std::vector<Edit> edits;
      for (std::ptrdiff_t e = d; e > 0; --e) {
        const std::vector<std::ptrdiff_t>& before = trace[e];
        const std::ptrdiff_t diagonal = x - y;
        const bool inserted = down(e, diagonal, before);
        const std::ptrdiff_t prevK = inserted ? diagonal + 1 : diagonal - 1;
        const std::ptrdiff_t prevX = before[offset + prevK];
        const std::ptrdiff_t prevY = prevX - prevK;
        edits.push_back({prevX, prevY, inserted});
        x = prevX;
        y = prevY;
      }
      std::reverse(edits.begin(), edits.end());
      return hunksOf(edits, from);
    }
  }
  return std::nullopt;
}
