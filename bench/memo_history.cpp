#include "bench/memo_history.h"

#include <utility>

namespace {

// A one-line deletion, as Backspace and Delete make them.
const QString* deletedLine(const MemoStep& step) {
  return step.from == step.after ? step.removed.singleLine() : nullptr;
}

}  // namespace

void MemoHistory::record(MemoStep step, MemoEditKind kind) {
  redo_.clear();
  if (merging_ && !undo_.empty()) {
    MemoStep& last = undo_.back();
    if (kind == MemoEditKind::kTyping && last.endsInserting && last.after == step.from) {
      last.after = step.after;
      return;
    }
    const QString* removed = deletedLine(step);
    if (last.single && removed != nullptr && deletedLine(last) != nullptr) {
      if (kind == MemoEditKind::kDeleteBackward && step.from.line == last.from.line &&
          step.from.column + removed->size() == last.from.column) {
        last.removed.prependLine(*removed);
        last.from = last.after = step.from;
        return;
      }
      if (kind == MemoEditKind::kDeleteForward && step.from == last.from) {
        last.removed.appendLine(*removed);
        return;
      }
    }
  }
  step.single = kind != MemoEditKind::kOther;
  undo_.push_back(std::move(step));
  merging_ = true;
}

MemoStep MemoHistory::takeUndo() {
  MemoStep step = std::move(undo_.back());
  undo_.pop_back();
  merging_ = false;
  return step;
}

MemoStep MemoHistory::takeRedo() {
  MemoStep step = std::move(redo_.back());
  redo_.pop_back();
  merging_ = false;
  return step;
}

void MemoHistory::clear() {
  undo_.clear();
  redo_.clear();
  merging_ = false;
}
