/*
 * Draws and edits the text held in text_, with the selection kept as the stretch between anchor_
 * and cursor_, whichever comes first. Keys, composed text and the mouse act through moveCursor, or
 * through insert and step, which change the text, then refit the scroll bars, then move the
 * cursor. The vertical bar counts lines and the horizontal one pixels; painting and hit testing
 * both start from their values.
 */
#include "bench/file_memo.h"

#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <utility>

#include "bench/memo.h"

using namespace lexomat;

namespace {

// The gap between the frame and the text, as a plain text edit leaves it.
constexpr int kMargin = 4;
// An edit that removes more lines or characters than this (all of a large base, say) ends the
// history instead of being kept in it: the removed text would cost more than the memo.
constexpr std::size_t kMostKeptLines = 4096;
// A QString takes two bytes a unit, so one kept removal costs about 2 MB at most.
constexpr qsizetype kMostKeptChars = 1 << 20;

}  // namespace

FileMemo::FileMemo(const QString& text, QWidget* parent) : QAbstractScrollArea(parent) {
  setFocusPolicy(Qt::StrongFocus);
  // Without this attribute Qt sends the widget no input method events, and composed text would not
  // arrive.
  setAttribute(Qt::WA_InputMethodEnabled);
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setBackgroundRole(QPalette::Base);
  // paintEvent draws no background of its own, so the viewport has to fill itself before each
  // paint.
  viewport()->setAutoFillBackground(true);
  text_.setText(text);
  updateScrollBars();
}

// The user's undo never brings back an old base.
void FileMemo::showFile(FileLines lines) {
  // Kept edits name places in the old text and would be put back at the wrong ones in the new.
  forgetHistory();
  text_.setFile(std::move(lines));
  cursor_ = anchor_ = text_.clamped(cursor_);
  // The longest line by bytes gives the width at once; wider ones widen it as they show.
  widest_ = 0;
  noteWidth(columnX(text_.line(text_.longestFileLine()), -1));
  updateScrollBars();
  viewport()->update();
}

int FileMemo::lineHeight() const {
  return std::max(1, fontMetrics().lineSpacing());
}

int FileMemo::rowsInSight() const {
  return std::max(1, (viewport()->height() - kMargin) / lineHeight());
}

int FileMemo::columnX(const QString& line, qsizetype column) const {
  return fontMetrics().horizontalAdvance(column < 0 ? line : line.left(column));
}

void FileMemo::updateScrollBars() {
  const int rows = rowsInSight();
  const auto lines = static_cast<int>(std::min<std::size_t>(text_.lineCount(), INT32_MAX));
  verticalScrollBar()->setRange(0, std::max(0, lines - rows));
  verticalScrollBar()->setPageStep(rows);
  verticalScrollBar()->setSingleStep(1);
  horizontalScrollBar()->setRange(0, std::max(0, widest_ + 2 * kMargin - viewport()->width()));
  horizontalScrollBar()->setPageStep(viewport()->width());
  horizontalScrollBar()->setSingleStep(fontMetrics().averageCharWidth());
}

// Only ever widens, so the bar keeps its range when wide lines scroll out of sight; showFile
// starts again from 0.
void FileMemo::noteWidth(int width) {
  if (width <= widest_) return;
  widest_ = width;
  horizontalScrollBar()->setRange(0, std::max(0, widest_ + 2 * kMargin - viewport()->width()));
}

void FileMemo::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  const QPalette& colours = palette();
  const int height = lineHeight();
  const int ascent = fontMetrics().ascent();
  const int left = kMargin - horizontalScrollBar()->value();
  const auto first = static_cast<std::size_t>(verticalScrollBar()->value());
  const auto [from, to] = std::minmax(anchor_, cursor_);
  int widest = 0;
  for (std::size_t i = first; i < text_.lineCount(); ++i) {
    const int top = kMargin + static_cast<int>(i - first) * height;
    // Tested by the row's top, so a last row that is only partly in sight is still drawn.
    if (top >= viewport()->height()) break;
    const QString line = text_.line(i);
    painter.setPen(colours.color(QPalette::Text));
    painter.drawText(left, top + ascent, line);
    widest = std::max(widest, columnX(line, -1));
    if (hasSelection() && from.line <= i && i <= to.line) {
      const qsizetype begin = i == from.line ? from.column : 0;
      const qsizetype end = i == to.line ? to.column : line.size();
      const int x = left + columnX(line, begin);
      const QString part = line.mid(begin, end - begin);
      // A selected line end shows as a blank's width.
      const int width =
          columnX(part, -1) + (i < to.line ? fontMetrics().horizontalAdvance(' ') : 0);
      painter.fillRect(x, top, width, height, colours.brush(QPalette::Highlight));
      painter.setPen(colours.color(QPalette::HighlightedText));
      painter.drawText(x, top + ascent, part);
    }
    if (hasFocus() && i == cursor_.line) {
      const int x = left + columnX(line, cursor_.column);
      painter.fillRect(x, top, 1, height, colours.brush(QPalette::Text));
    }
  }
  noteWidth(widest);
}

void FileMemo::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  updateScrollBars();
}

void FileMemo::showEvent(QShowEvent* event) {
  const int gap = fractionalScaleGap(this);
  setViewportMargins(0, 0, gap, gap);
  QAbstractScrollArea::showEvent(event);
}

// paintEvent places the text by the bars' values, so a scroll needs a repaint and no shifting of
// pixels.
void FileMemo::scrollContentsBy(int, int) {
  viewport()->update();
}

// The cursor is drawn only while the memo has the focus, so gaining and losing it both repaint.
void FileMemo::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  viewport()->update();
}

void FileMemo::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  viewport()->update();
}

MemoPosition FileMemo::positionAt(const QPoint& point) const {
  // A drag can leave the viewport: a point above it counts as the first row in sight, and clamped
  // brings back a row beyond the last line.
  const int row = std::max(0, (point.y() - kMargin) / lineHeight());
  MemoPosition p{
      static_cast<std::size_t>(verticalScrollBar()->value()) + static_cast<std::size_t>(row), 0};
  p = text_.clamped(p);
  const QString line = text_.line(p.line);
  const int x = point.x() - kMargin + horizontalScrollBar()->value();
  // The column whose left edge is nearest: widths grow with the column, so a binary search.
  qsizetype low = 0, high = line.size();
  // A column is taken once x reaches the middle of the character before it. With edges at 0, 10
  // and 20 and x = 14, column 1 passes (5 <= 14) and column 2 does not (15 > 14), so the result is
  // 1. The middle is rounded up because low = middle would otherwise make no progress when high is
  // low + 1.
  while (low < high) {
    const qsizetype middle = (low + high + 1) / 2;
    const int edge = columnX(line, middle);
    const int before = columnX(line, middle - 1);
    if ((before + edge) / 2 <= x) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  p.column = low;
  return p;
}

void FileMemo::ensureCursorVisible() {
  QScrollBar* vertical = verticalScrollBar();
  const auto line = static_cast<int>(std::min<std::size_t>(cursor_.line, INT32_MAX));
  if (line < vertical->value()) vertical->setValue(line);
  if (line >= vertical->value() + rowsInSight()) vertical->setValue(line - rowsInSight() + 1);
  QScrollBar* horizontal = horizontalScrollBar();
  const QString text = text_.line(cursor_.line);
  const int x = columnX(text, cursor_.column);
  // Comes before the horizontal setValue calls, which stop at the range's end: a line just made
  // wider needs the wider range first.
  noteWidth(columnX(text, -1));
  const int width = viewport()->width() - 2 * kMargin;
  if (x < horizontal->value()) horizontal->setValue(x);
  if (x > horizontal->value() + width) horizontal->setValue(x - width);
}

// The anchor itself is not clamped here, so a caller that has changed the text passes keepAnchor
// false, as insert and step do; a kept anchor could lie beyond the new end.
void FileMemo::moveCursor(MemoPosition p, bool keepAnchor) {
  cursor_ = text_.clamped(p);
  if (!keepAnchor) anchor_ = cursor_;
  ensureCursorVisible();
  viewport()->update();
}

void FileMemo::insert(const QString& text) {
  const auto [from, to] = std::minmax(anchor_, cursor_);
  // Counted in lines first: the text of a large selection is not made just to be dropped.
  QString removed = to.line - from.line <= kMostKeptLines ? text_.text(from, to) : QString();
  const bool keep = to.line - from.line <= kMostKeptLines && removed.size() <= kMostKeptChars;
  const MemoPosition after = text_.replace(from, to, text);
  if (keep) {
    // std::minmax returns references, so from is anchor_ or cursor_ itself: the edit must be
    // recorded before moveCursor changes them.
    undo_.push_back({from, after, std::move(removed)});
  } else {
    // Older edits fit only the text as it was before this change, and without this step there is
    // no way back to it.
    undo_.clear();
  }
  redo_.clear();
  // The range has to grow first, or the cursor on a new last line could not be scrolled into
  // sight.
  updateScrollBars();
  moveCursor(after, false);
}

// Serves undo and redo alike, since the reverse of an edit is an edit too. If "xy" was typed over
// "abc" at column 2, the edit spans columns 2 to 4 and holds "abc"; undoing it puts "abc" back and
// leaves in the other history an edit from 2 to 5 that holds "xy".
void FileMemo::step(std::vector<MemoEdit>& from, std::vector<MemoEdit>& to) {
  if (from.empty()) return;
  MemoEdit edit = std::move(from.back());
  from.pop_back();
  QString undone = text_.text(edit.from, edit.after);
  const MemoPosition after = text_.replace(edit.from, edit.after, edit.removed);
  to.push_back({edit.from, after, std::move(undone)});
  updateScrollBars();
  moveCursor(after, false);
}

void FileMemo::forgetHistory() {
  undo_.clear();
  redo_.clear();
}

// Gives true for a moving key even when the cursor is already at the end of the text and stays
// there; to is set only then. Up, Down and the page keys may leave a place that does not exist,
// which the clamp at the end puts right.
bool FileMemo::movedBy(const QKeyEvent* event, MemoPosition& to) const {
  const bool control = event->modifiers() & Qt::ControlModifier;
  MemoPosition p = cursor_;
  const std::size_t rows = static_cast<std::size_t>(rowsInSight());
  switch (event->key()) {
    case Qt::Key_Left:
      if (p.column > 0) {
        --p.column;
      } else if (p.line > 0) {
        p = {p.line - 1, text_.lineLength(p.line - 1)};
      }
      break;
    case Qt::Key_Right:
      if (p.column < text_.lineLength(p.line)) {
        ++p.column;
      } else if (p.line + 1 < text_.lineCount()) {
        p = {p.line + 1, 0};
      }
      break;
    case Qt::Key_Up:
      if (p.line > 0) --p.line;
      break;
    case Qt::Key_Down:
      ++p.line;
      break;
    case Qt::Key_PageUp:
      p.line -= std::min(p.line, rows);
      break;
    case Qt::Key_PageDown:
      p.line += rows;
      break;
    case Qt::Key_Home:
      p = control ? MemoPosition{} : MemoPosition{p.line, 0};
      break;
    case Qt::Key_End:
      p = control ? text_.end() : MemoPosition{p.line, text_.lineLength(p.line)};
      break;
    default:
      return false;
  }
  to = text_.clamped(p);
  return true;
}

void FileMemo::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::SelectAll)) {
    anchor_ = {};
    moveCursor(text_.end(), true);
    return;
  }
  if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Cut)) {
    if (hasSelection()) QGuiApplication::clipboard()->setText(selectedText());
    // After the copy, because insert drops the selection that selectedText reads.
    if (event->matches(QKeySequence::Cut) && hasSelection()) insert(QString());
    return;
  }
  if (event->matches(QKeySequence::Undo)) return step(undo_, redo_);
  if (event->matches(QKeySequence::Redo)) return step(redo_, undo_);
  if (event->matches(QKeySequence::Paste)) {
    // Lines are split at LF alone, so a pasted CR LF must lose its CR or it would stay in the line
    // as a character.
    insert(QGuiApplication::clipboard()->text().remove(QChar('\r')));
    return;
  }
  MemoPosition to;
  if (movedBy(event, to)) {
    moveCursor(to, event->modifiers() & Qt::ShiftModifier);
    return;
  }
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      insert(QStringLiteral("\n"));
      return;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
      // Without a selection, the character before or after the cursor (a line end included).
      if (!hasSelection()) {
        MemoPosition side;
        QKeyEvent step(QEvent::KeyPress,
                       event->key() == Qt::Key_Backspace ? Qt::Key_Left : Qt::Key_Right,
                       Qt::NoModifier);
        if (!movedBy(&step, side)) return;
        anchor_ = side;
      }
      insert(QString());
      return;
    default:
      break;
  }
  const QString typed = event->text();
  const bool command = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
  // Keys such as Escape carry a control character as their text; isPrint refuses it, and the key
  // goes on to the base class.
  if (!command && !typed.isEmpty() && typed.front().isPrint()) {
    insert(typed);
    return;
  }
  QAbstractScrollArea::keyPressEvent(event);
}

// Text composed by an input method arrives whole, as typed text does.
void FileMemo::inputMethodEvent(QInputMethodEvent* event) {
  if (!event->commitString().isEmpty()) insert(event->commitString());
  event->accept();
}

void FileMemo::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
  // A plain press puts anchor and cursor in one place, from which a drag then stretches the
  // selection; with Shift the old anchor stays.
  moveCursor(positionAt(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier);
}

void FileMemo::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton)) return QAbstractScrollArea::mouseMoveEvent(event);
  moveCursor(positionAt(event->position().toPoint()), true);
}
