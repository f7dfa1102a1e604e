#include "bench/memo_lines.h"

#include <QEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QString>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "bench/line_diff.h"
#include "bench/unicode_edge.h"

namespace {

// Lines per step of the filling: a step of the document's layout costs a few microseconds a
// line, so a chunk keeps the window answering within a few tens of milliseconds.
constexpr std::size_t kChunk = 4000;
// The first lines of a new list: more than a memo shows, few enough that the window opens at
// once.
constexpr std::size_t kFirstChunk = 200;
// How long the filling of a new list waits for the memo to show its first lines: a window opening
// on a large base is painted before the first chunk takes its turn, and a memo that is not
// painted still fills.
constexpr int kPaintWaitMs = 100;
// The most lines a long stretch may differ by to be mended line by line rather than refilled:
// more than any base action changes, few enough that looking costs a few passes over the lines.
constexpr int kFewLines = 16;

// Lines [from, from + count) joined by LF, with one more LF before (lead) or after (trail). The
// bytes are joined first and converted in one go: a conversion a line would cost an allocation
// a line.
QString joined(const FileLines& lines, std::size_t from, std::size_t count, bool lead, bool trail) {
  std::string bytes;
  if (lead) bytes += '\n';
  for (std::size_t i = from; i < from + count; ++i) {
    if (i > from) bytes += '\n';
    bytes += lines[i];
  }
  if (trail) bytes += '\n';
  return toQString(Text(std::move(bytes)));
}

}  // namespace

MemoLines::MemoLines(QPlainTextEdit* memo) : QObject(memo), memo_(memo) {
  next_.setSingleShot(true);
  next_.setInterval(0);
  connect(&next_, &QTimer::timeout, this, &MemoLines::loadChunk);
  memo_->viewport()->installEventFilter(this);
  connect(memo_->document(), &QTextDocument::contentsChanged, this, [this] {
    if (!changing_) edited_ = true;
  });
}

void MemoLines::show(FileLines lines) {
  if (edited_) {
    lines_ = std::move(lines);
    edited_ = false;
    replaceAll();
    return;
  }
  const std::size_t common = std::min(lines_.size(), lines.size());
  std::size_t from = 0;  // equal lines at the start of both lists
  while (from < common && lines_[from] == lines[from]) ++from;
  std::size_t tail = 0;  // equal lines at the end of both lists, after from
  while (tail < common - from && lines_[lines_.size() - 1 - tail] == lines[lines.size() - 1 - tail])
    ++tail;
  const bool whole = !filling();
  const std::size_t oldTo = lines_.size() - tail;
  const std::size_t newTo = lines.size() - tail;
  // A long stretch may still be a few lines changed far apart: an entry moved to its section's
  // end.
  std::optional<std::vector<LineHunk>> hunks;
  if (whole && newTo - from > kChunk)
    hunks = smallDiff(lines_, lines, from, oldTo, newTo, kFewLines);
  lines_ = std::move(lines);
  if (!whole && from >= loaded_) {  // the memo holds only equal lines; the rest is to arrive
    next_.start();
    return;
  }
  if (whole && newTo - from <= kChunk) {
    replaceShown(from, oldTo, newTo - from);
    loaded_ = lines_.size();
    return;
  }
  if (hunks) {
    // In order: the memo's lines before a hunk are the new list's by then.
    for (const LineHunk& h : *hunks) {
      replaceShown(h.newFrom, h.newFrom + (h.oldTo - h.oldFrom), h.newTo - h.newFrom);
      loaded_ = loaded_ - (h.oldTo - h.oldFrom) + (h.newTo - h.newFrom);
    }
    return;
  }
  // A long stretch, or one beyond what has arrived: cut back to the equal start, fill from there.
  replaceShown(from, loaded_, 0);
  loaded_ = from;
  loadChunk();
}

void MemoLines::replaceAll() {
  changing_ = true;
  memo_->clear();
  changing_ = false;
  loaded_ = 0;
  loadLines(kFirstChunk);
  if (filling()) next_.start(kPaintWaitMs);
}

bool MemoLines::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Paint && next_.isActive() && next_.interval() > 0) next_.start(0);
  return QObject::eventFilter(watched, event);
}

void MemoLines::replaceShown(std::size_t from, std::size_t to, std::size_t count) {
  QTextDocument* document = memo_->document();
  const int end = document->characterCount() - 1;  // before the document's closing separator
  auto startOf = [&](std::size_t line) {
    return document->findBlockByNumber(static_cast<int>(line)).position();
  };
  QTextCursor cursor(document);
  QString text;
  if (to < loaded_) {  // lines stay after the stretch: each new line ends with its LF
    cursor.setPosition(startOf(from));
    cursor.setPosition(startOf(to), QTextCursor::KeepAnchor);
    text = joined(lines_, from, count, false, count > 0);
  } else if (from > 0) {  // the stretch ends the memo: each new line starts with its LF
    cursor.setPosition(from < loaded_ ? startOf(from) - 1 : end);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    text = joined(lines_, from, count, count > 0, false);
  } else {
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    text = joined(lines_, 0, count, false, false);
  }
  changing_ = true;
  document->setUndoRedoEnabled(false);  // the user's undo never brings back an old base
  cursor.insertText(text);
  document->setUndoRedoEnabled(true);
  changing_ = false;
}

void MemoLines::loadChunk() {
  loadLines(kChunk);
}

void MemoLines::loadLines(std::size_t most) {
  const std::size_t count = std::min(most, lines_.size() - loaded_);
  replaceShown(loaded_, loaded_, count);
  loaded_ += count;
  if (filling()) next_.start(0);
}
