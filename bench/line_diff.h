// The few edits that turn one list of lines into another: Myers' difference algorithm bounded to
// a handful of changed lines, which is what a base action changes (an entry moved to its
// section's end is one line out and one in, however far apart), found in a few passes over the
// lists.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "bench/file_lines.h"

// Lines [oldFrom, oldTo) of the old list give way to lines [newFrom, newTo) of the new one.
struct LineHunk {
  std::size_t oldFrom, oldTo, newFrom, newTo;
};

// The hunks, in order and apart, that turn older[from, oldTo) into newer[from, newTo), with
// at most mostLines lines deleted and inserted in all; nothing when more would be needed. Costs
// at most (2 × mostLines + 1) comparisons a line of the shorter stretch.
std::optional<std::vector<LineHunk>> smallDiff(const FileLines& older, const FileLines& newer,
                                               std::size_t from, std::size_t oldTo,
                                               std::size_t newTo, int mostLines);
