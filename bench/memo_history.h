// MemoHistory: the user's edits of Memo2 since it last showed a file, to undo and to redo, with
// typing merged into steps as the desktop's plain text editors merge it: characters typed one
// after the other are one step, and so are characters deleted one after the other; a line break,
// a paste, a word deleted or a selection removed begins a step of its own, and typing right after
// a paste or over a selection goes on with that step.
#pragma once

#include <vector>

#include "bench/memo_text.h"

// How an edit was made, which decides whether it goes on with the last step.
enum class MemoEditKind {
  kTyping,          // typed text without a line break, no selection
  kDeleteBackward,  // Backspace without a selection: the character before the cursor
  kDeleteForward,   // Delete without a selection: the character after it
  kOther,           // anything else: a line break, a paste, a selection replaced, a word deleted
};

// One step: the text from `from` to `after` took the place of removed.
struct MemoStep {
  MemoPosition from, after;
  MemoCut removed;
  // The step ended by putting text in, so that typing may go on with it.
  bool endsInserting = false;
  // Made of one keystroke's kind (typing or one-character deletions), not of several parts.
  bool single = false;
};

class MemoHistory {
 public:
  // Records an edit that has just been made. Typing that goes on where the last step put text
  // in, and a deletion next to the last run of deletions, join that step.
  void record(MemoStep step, MemoEditKind kind);

  bool canUndo() const { return !undo_.empty(); }
  bool canRedo() const { return !redo_.empty(); }

  // Takes the step to undo (or redo) off its list; the caller makes it and gives back the
  // reversed step with restore.
  MemoStep takeUndo();
  MemoStep takeRedo();
  // Keeps a step that was undone on the redo list, or a redone one on the undo list.
  void keepUndone(MemoStep step) { redo_.push_back(std::move(step)); }
  void keepRedone(MemoStep step) { undo_.push_back(std::move(step)); }

  void clear();

 private:
  std::vector<MemoStep> undo_, redo_;
  bool merging_ = false;  // whether the last step may still take the next edit
};
