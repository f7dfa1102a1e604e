#include "bench/file_memo.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <algorithm>
#include <utility>

#include "bench/file_memo_accessible.h"
#include "bench/memo.h"
#include "bench/memo_words.h"

namespace {

// The gap between the frame and the text, as a plain text edit leaves it.
constexpr int kMargin = 4;
// What ends a line cut short.
const QString kCutMark = QStringLiteral(" …");
// How often auto-scroll steps while the mouse selects beyond an edge.
constexpr int kAutoScrollMs = 50;

}  // namespace

FileMemo::FileMemo(const QString& text, QWidget* parent) : QAbstractScrollArea(parent) {
  installFileMemoAccessible();
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  setAcceptDrops(true);
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  text_.setText(text);
  updateScrollBars();
}

// The user's undo never brings back an old base.
void FileMemo::showFile(FileLines lines) {
  history_.clear();
  if (QAccessible::isActive()) {
    // Screen readers hear of the lines that changed, not of the whole base again.
    const MemoText before = std::move(text_);
    text_ = MemoText();
    text_.setFile(std::move(lines));
    // Named, not bound: clang 14 takes no structured binding into a lambda.
    const std::pair<std::size_t, std::size_t> ends = before.sharedEnds(text_);
    const std::size_t head = ends.first, tail = ends.second;
    const std::size_t shared = std::min(before.lineCount(), text_.lineCount());
    // Lines only added or taken at the end change from the line end before them.
    const qint64 start = head == shared && head > 0
                             ? before.offsetOf({head - 1, before.lineLength(head - 1)})
                             : before.offsetOf({head, 0});
    const auto end = [tail](const MemoText& t) {
      return tail == 0 ? t.size() : t.offsetOf({t.lineCount() - tail, 0});
    };
    notifyTextChanged(start, before.text(before.positionOf(start), before.positionOf(end(before))),
                      text_.text(text_.positionOf(start), text_.positionOf(end(text_))));
  } else {
    text_.setFile(std::move(lines));
  }
  cursor_ = anchor_ = text_.clamped(cursor_);
  goalX_ = -1;
  // The longest line by bytes gives the width at once; wider ones widen it as they show.
  widest_ = 0;
  noteWidth(columnX(shownLine(text_.longestFileLine()), -1));
  updateScrollBars();
  viewport()->update();
}

void FileMemo::letGoOfFile() {
  if (!QAccessible::isActive()) text_.letGoOfFile();
}

void FileMemo::takeBackFile() {
  // A version that can no longer be read shows as no lines.
  if (text_.readBackFile() != 0) showFile(FileLines());
}

int FileMemo::lineHeight() const {
  return std::max(1, fontMetrics().lineSpacing());
}

int FileMemo::rowsInSight() const {
  return std::max(1, (viewport()->height() - kMargin) / lineHeight());
}

QString FileMemo::shownLine(std::size_t i, bool* cut) const {
  const bool longer = text_.lineLength(i) > kShownColumns;
  if (cut != nullptr) *cut = longer;
  return text_.lineMid(i, 0, kShownColumns);
}

qsizetype FileMemo::shownLength(std::size_t i) const {
  return std::min(text_.lineLength(i), kShownColumns);
}

int FileMemo::columnX(const QString& line, qsizetype column) const {
  return fontMetrics().horizontalAdvance(column < 0 ? line : line.left(column));
}

qsizetype FileMemo::columnAt(std::size_t i, int x) const {
  const QString line = shownLine(i);
  // The column whose left edge is nearest: widths grow with the column, so a binary search.
  qsizetype low = 0, high = line.size();
  while (low < high) {
    const qsizetype middle = (low + high + 1) / 2;
    if ((columnX(line, middle - 1) + columnX(line, middle)) / 2 <= x) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  return low;
}

int FileMemo::cursorX() const {
  return columnX(shownLine(cursor_.line), std::min(cursor_.column, kShownColumns));
}

QPoint FileMemo::textOrigin() const {
  return {kMargin - horizontalScrollBar()->value(), kMargin};
}

QRect FileMemo::cursorRect() const {
  const auto row = static_cast<long long>(cursor_.line) - verticalScrollBar()->value();
  const QPoint origin = textOrigin();
  const int preedit = preedit_.isEmpty() ? 0 : columnX(preedit_, preeditCursor_);
  return {origin.x() + cursorX() + preedit, origin.y() + static_cast<int>(row) * lineHeight(), 1,
          lineHeight()};
}

QRect FileMemo::characterRect(MemoPosition p) const {
  p = text_.clamped(p);
  const QString line = shownLine(p.line);
  const qsizetype column = std::min(p.column, line.size());
  const int x = columnX(line, column);
  const int width = column < line.size() ? fontMetrics().horizontalAdvance(line[column])
                                         : fontMetrics().horizontalAdvance(QChar(' '));
  const auto row = static_cast<long long>(p.line) - verticalScrollBar()->value();
  const QPoint origin = textOrigin();
  return {origin.x() + x, origin.y() + static_cast<int>(row) * lineHeight(), width, lineHeight()};
}

MemoPosition FileMemo::positionAt(const QPoint& point) const {
  const long long row = std::max(0, point.y() - kMargin) / lineHeight();
  MemoPosition p = text_.clamped({static_cast<std::size_t>(verticalScrollBar()->value() + row), 0});
  // Above the first line the place is the text's start, below the last its end, as in a plain
  // text edit.
  if (point.y() < 0 && p.line == 0) return {};
  p.column = columnAt(p.line, point.x() - textOrigin().x());
  return p;
}

void FileMemo::showPosition(MemoPosition p) {
  const MemoPosition saved = cursor_;
  cursor_ = text_.clamped(p);
  ensureCursorVisible();
  cursor_ = saved;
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
  const QFontMetrics metrics = fontMetrics();
  const int height = lineHeight();
  const int ascent = metrics.ascent();
  const QPoint origin = textOrigin();
  const auto first = static_cast<std::size_t>(verticalScrollBar()->value());
  const auto [from, to] = selection();
  int widest = 0;
  for (std::size_t i = first; i < text_.lineCount(); ++i) {
    const int top = origin.y() + static_cast<int>(i - first) * height;
    if (top >= viewport()->height()) break;
    bool cut = false;
    QString line = shownLine(i, &cut);
    // The input method's text shows at the cursor, underlined, until it is committed.
    const bool composing = !preedit_.isEmpty() && i == cursor_.line;
    const qsizetype column = std::min(cursor_.column, line.size());
    if (composing) line.insert(column, preedit_);
    painter.setPen(colours.color(QPalette::Text));
    painter.drawText(origin.x(), top + ascent, line);
    int width = columnX(line, -1);
    if (cut) {
      painter.setPen(colours.color(QPalette::PlaceholderText));
      painter.drawText(origin.x() + width, top + ascent, kCutMark);
      width += metrics.horizontalAdvance(kCutMark);
    }
    widest = std::max(widest, width);
    if (composing) {
      const int x = origin.x() + columnX(line, column);
      painter.fillRect(x, top + ascent + 1, columnX(preedit_, -1), 1,
                       colours.brush(QPalette::Text));
    }
    if (hasSelection() && !composing && from.line <= i && i <= to.line) {
      const qsizetype begin = std::min(i == from.line ? from.column : 0, line.size());
      const qsizetype end = std::min(i == to.line ? to.column : line.size(), line.size());
      const int x = origin.x() + columnX(line, begin);
      const QString part = line.mid(begin, end - begin);
      // A selected line end shows as a blank's width.
      const int partWidth =
          columnX(part, -1) + (i < to.line ? metrics.horizontalAdvance(QChar(' ')) : 0);
      painter.fillRect(x, top, partWidth, height, colours.brush(QPalette::Highlight));
      painter.setPen(colours.color(QPalette::HighlightedText));
      painter.drawText(x, top + ascent, part);
    }
  }
  if (hasFocus() && caretShown_) painter.fillRect(cursorRect(), colours.brush(QPalette::Text));
  if (dropShown_) {
    const QRect drop = characterRect(dropAt_);
    painter.fillRect(drop.x(), drop.y(), 1, drop.height(), colours.brush(QPalette::Text));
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

void FileMemo::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  restartCaret();
  viewport()->update();
}

void FileMemo::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  caretTimer_.stop();
  viewport()->update();
}

void FileMemo::restartCaret() {
  caretShown_ = true;
  const int flash = QApplication::cursorFlashTime();
  if (hasFocus() && flash > 0) {
    caretTimer_.start(flash / 2, this);
  } else {
    caretTimer_.stop();
  }
}

void FileMemo::timerEvent(QTimerEvent* event) {
  if (event->timerId() == caretTimer_.timerId()) {
    caretShown_ = !caretShown_;
    viewport()->update(cursorRect());
  } else if (event->timerId() == tripleClickTimer_.timerId()) {
    tripleClickTimer_.stop();
  } else if (event->timerId() == autoScrollTimer_.timerId()) {
    autoScroll();
  } else {
    QAbstractScrollArea::timerEvent(event);
  }
}

void FileMemo::ensureCursorVisible() {
  QScrollBar* vertical = verticalScrollBar();
  const auto line = static_cast<int>(std::min<std::size_t>(cursor_.line, INT32_MAX));
  if (line < vertical->value()) vertical->setValue(line);
  if (line >= vertical->value() + rowsInSight()) vertical->setValue(line - rowsInSight() + 1);
  QScrollBar* horizontal = horizontalScrollBar();
  bool cut = false;
  const QString shown = shownLine(cursor_.line, &cut);
  // At the end of a cut line the mark comes into sight with the cursor.
  const int mark =
      cut && cursor_.column >= shown.size() ? fontMetrics().horizontalAdvance(kCutMark) : 0;
  const int x = cursorX() + mark;
  noteWidth(columnX(shown, -1) + mark);
  const int width = viewport()->width() - 2 * kMargin;
  if (x < horizontal->value()) horizontal->setValue(x);
  if (x > horizontal->value() + width) horizontal->setValue(x - width);
}

void FileMemo::moveCursor(MemoPosition p, bool keepAnchor, bool keepGoal) {
  const MemoPosition oldCursor = cursor_, oldAnchor = anchor_;
  cursor_ = text_.clamped(p);
  if (!keepAnchor) anchor_ = cursor_;
  if (!keepGoal) goalX_ = -1;
  ensureCursorVisible();
  restartCaret();
  viewport()->update();
  updateMicroFocus();
  if (cursor_ != oldCursor || anchor_ != oldAnchor) notifyCursor();
}

void FileMemo::setSelection(MemoPosition anchor, MemoPosition cursor) {
  anchor_ = text_.clamped(anchor);
  moveCursor(cursor, true);
}

// --- Editing ---

void FileMemo::edit(MemoPosition from, MemoPosition to, MemoCut insert, MemoEditKind kind) {
  if (to < from) std::swap(from, to);
  const bool tell = QAccessible::isActive();
  const qint64 offset = tell ? text_.offsetOf(from) : 0;
  const QString inserted = tell ? text_.text(insert) : QString();
  const bool endsInserting = !insert.lastLine().isEmpty();
  MemoCut removed;
  const MemoPosition after = text_.replace(from, to, std::move(insert), &removed);
  if (tell) notifyTextChanged(offset, text_.text(removed), inserted);
  history_.record({from, after, std::move(removed), endsInserting}, kind);
  updateScrollBars();
  moveCursor(after, false);
}

void FileMemo::insert(const QString& text, MemoEditKind kind) {
  const auto [from, to] = selection();
  if (from != to) kind = MemoEditKind::kOther;
  edit(from, to, MemoCut(text), kind);
}

void FileMemo::removeTo(MemoPosition to, MemoEditKind kind) {
  if (hasSelection()) return removeSelection();
  if (to == cursor_) return;
  edit(cursor_, to, MemoCut(), kind);
}

void FileMemo::removeSelection() {
  if (!hasSelection()) return;
  const auto [from, to] = selection();
  edit(from, to, MemoCut(), MemoEditKind::kOther);
}

void FileMemo::replaceText(MemoPosition from, MemoPosition to, const QString& text) {
  edit(text_.clamped(from), text_.clamped(to), MemoCut(text), MemoEditKind::kOther);
}

void FileMemo::applyStep(MemoStep step, bool undoing) {
  const bool tell = QAccessible::isActive();
  const qint64 offset = tell ? text_.offsetOf(step.from) : 0;
  const QString inserted = tell ? text_.text(step.removed) : QString();
  MemoCut removed;
  const MemoPosition after =
      text_.replace(step.from, step.after, std::move(step.removed), &removed);
  if (tell) notifyTextChanged(offset, text_.text(removed), inserted);
  MemoStep reverse{step.from, after, std::move(removed)};
  if (undoing) {
    history_.keepUndone(std::move(reverse));
  } else {
    history_.keepRedone(std::move(reverse));
  }
  updateScrollBars();
  moveCursor(after, false);
}

void FileMemo::undo() {
  if (history_.canUndo()) applyStep(history_.takeUndo(), true);
}

void FileMemo::redo() {
  if (history_.canRedo()) applyStep(history_.takeRedo(), false);
}

// --- Keys ---

MemoPosition FileMemo::verticalMove(long long rows) const {
  const auto last = static_cast<long long>(text_.lineCount() - 1);
  const long long line = static_cast<long long>(cursor_.line) + rows;
  // Past the first or the last line the cursor goes to its start or its end.
  if (line < 0) return cursor_.line == 0 ? cursor_ : MemoPosition{};
  if (line > last) {
    return cursor_.line == text_.lineCount() - 1
               ? cursor_
               : MemoPosition{text_.lineCount() - 1, shownLength(text_.lineCount() - 1)};
  }
  const auto i = static_cast<std::size_t>(line);
  return {i, columnAt(i, goalX_ >= 0 ? goalX_ : cursorX())};
}

MemoPosition FileMemo::nextWord(MemoPosition p) const {
  if (p.column >= shownLength(p.line)) {
    return p.line + 1 < text_.lineCount() ? MemoPosition{p.line + 1, 0} : p;
  }
  return {p.line, memo_words::nextWord(shownLine(p.line), p.column)};
}

MemoPosition FileMemo::previousWord(MemoPosition p) const {
  if (p.column == 0) {
    return p.line > 0 ? MemoPosition{p.line - 1, shownLength(p.line - 1)} : p;
  }
  return {p.line, memo_words::previousWord(shownLine(p.line), p.column)};
}

bool FileMemo::movedBy(const QKeyEvent* event, MemoPosition& to, bool& keepAnchor) {
  using K = QKeySequence;
  struct Move {
    K::StandardKey move, select;
    int kind;
  };
  enum {
    kRight,
    kLeft,
    kNextWord,
    kPreviousWord,
    kLineStart,
    kLineEnd,
    kDown,
    kUp,
    kPageDown,
    kPageUp,
    kStart,
    kEnd
  };
  static const Move kMoves[] = {
      {K::MoveToNextChar, K::SelectNextChar, kRight},
      {K::MoveToPreviousChar, K::SelectPreviousChar, kLeft},
      {K::MoveToNextWord, K::SelectNextWord, kNextWord},
      {K::MoveToPreviousWord, K::SelectPreviousWord, kPreviousWord},
      {K::MoveToStartOfLine, K::SelectStartOfLine, kLineStart},
      {K::MoveToEndOfLine, K::SelectEndOfLine, kLineEnd},
      {K::MoveToStartOfBlock, K::SelectStartOfBlock, kLineStart},
      {K::MoveToEndOfBlock, K::SelectEndOfBlock, kLineEnd},
      {K::MoveToNextLine, K::SelectNextLine, kDown},
      {K::MoveToPreviousLine, K::SelectPreviousLine, kUp},
      {K::MoveToNextPage, K::SelectNextPage, kPageDown},
      {K::MoveToPreviousPage, K::SelectPreviousPage, kPageUp},
      {K::MoveToStartOfDocument, K::SelectStartOfDocument, kStart},
      {K::MoveToEndOfDocument, K::SelectEndOfDocument, kEnd},
  };
  const Move* found = nullptr;
  for (const Move& m : kMoves) {
    if (event->matches(m.move) || event->matches(m.select)) {
      found = &m;
      keepAnchor = event->matches(m.select);
      break;
    }
  }
  if (found == nullptr) return false;
  const MemoPosition p = cursor_;
  const auto [from, till] = selection();
  const auto rows = static_cast<long long>(rowsInSight());
  switch (found->kind) {
    case kRight:
      // Without Shift a selection collapses to its end, as in a plain text edit.
      if (!keepAnchor && hasSelection()) {
        to = till;
      } else if (p.column < shownLength(p.line)) {
        to = {p.line, p.column + 1};
      } else {
        to = p.line + 1 < text_.lineCount() ? MemoPosition{p.line + 1, 0} : p;
      }
      break;
    case kLeft:
      if (!keepAnchor && hasSelection()) {
        to = from;
      } else if (p.column > 0) {
        to = {p.line, std::min(p.column, shownLength(p.line)) - 1};
      } else {
        to = p.line > 0 ? MemoPosition{p.line - 1, shownLength(p.line - 1)} : p;
      }
      break;
    case kNextWord:
      to = nextWord(p);
      break;
    case kPreviousWord:
      to = previousWord(p);
      break;
    case kLineStart:
      to = {p.line, 0};
      break;
    case kLineEnd:
      to = {p.line, shownLength(p.line)};
      break;
    case kDown:
    case kUp:
    case kPageDown:
    case kPageUp: {
      // Up and Down aim at the column where the cursor was when they began.
      if (goalX_ < 0) goalX_ = cursorX();
      const long long step = found->kind == kDown ? 1 : found->kind == kUp ? -1 : 0;
      const long long pages = found->kind == kPageDown ? rows : found->kind == kPageUp ? -rows : 0;
      to = verticalMove(step + pages);
      return true;
    }
    case kStart:
      to = {};
      break;
    case kEnd:
      to = text_.end();
      break;
  }
  goalX_ = -1;
  return true;
}

bool FileMemo::editedBy(QKeyEvent* event) {
  using K = QKeySequence;
  const bool plainBackspace =
      event->key() == Qt::Key_Backspace && !(event->modifiers() & ~Qt::ShiftModifier);
  if (plainBackspace || event->matches(K::Backspace)) {
    MemoPosition to;
    bool keep = false;
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    movedBy(&left, to, keep);
    removeTo(to, MemoEditKind::kDeleteBackward);
  } else if (event->matches(K::InsertParagraphSeparator) ||
             event->matches(K::InsertLineSeparator)) {
    insert(QStringLiteral("\n"), MemoEditKind::kOther);
  } else if (event->matches(K::Undo)) {
    undo();
  } else if (event->matches(K::Redo)) {
    redo();
  } else if (event->matches(K::Cut)) {
    cut();
  } else if (event->matches(K::Paste)) {
    paste();
  } else if (event->matches(K::Delete)) {
    const MemoPosition p = cursor_;
    const MemoPosition next = p.column < text_.lineLength(p.line)
                                  ? MemoPosition{p.line, p.column + 1}
                              : p.line + 1 < text_.lineCount() ? MemoPosition{p.line + 1, 0}
                                                               : p;
    removeTo(next, MemoEditKind::kDeleteForward);
  } else if (event->matches(K::DeleteEndOfWord)) {
    removeTo(nextWord(cursor_), MemoEditKind::kOther);
  } else if (event->matches(K::DeleteStartOfWord)) {
    removeTo(previousWord(cursor_), MemoEditKind::kOther);
  } else if (event->matches(K::DeleteEndOfLine)) {
    // To the line's end; at its end nothing, as in a plain text edit.
    removeTo({cursor_.line, text_.lineLength(cursor_.line)}, MemoEditKind::kOther);
  } else {
    return false;
  }
  return true;
}

void FileMemo::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::SelectAll)) return selectAll();
  if (event->matches(QKeySequence::Copy)) return copy();
  MemoPosition to;
  bool keepAnchor = false;
  if (movedBy(event, to, keepAnchor)) {
    moveCursor(to, keepAnchor, true);
    if (keepAnchor) offerPrimarySelection();
    return;
  }
  if (editedBy(event)) return;
  const QString typed = event->text();
  const bool command = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
  if (!command && !typed.isEmpty() && (typed.front().isPrint() || typed.front() == '\t')) {
    insert(typed, MemoEditKind::kTyping);
    return;
  }
  QAbstractScrollArea::keyPressEvent(event);
}

// --- Clipboard and the primary selection ---

QString FileMemo::clipboardText(bool primary) {
  QString text =
      QGuiApplication::clipboard()->text(primary ? QClipboard::Selection : QClipboard::Clipboard);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text.replace(QChar('\r'), QChar('\n'));
}

void FileMemo::offerPrimarySelection() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (hasSelection() && clipboard->supportsSelection())
    clipboard->setText(selectedText(), QClipboard::Selection);
}

void FileMemo::selectAll() {
  anchor_ = {};
  moveCursor(text_.end(), true);
  offerPrimarySelection();
}

void FileMemo::copy() {
  if (hasSelection()) QGuiApplication::clipboard()->setText(selectedText());
}

void FileMemo::cut() {
  if (!hasSelection()) return;
  copy();
  removeSelection();
}

void FileMemo::paste() {
  const QString text = clipboardText(false);
  if (!text.isEmpty()) insert(text, MemoEditKind::kOther);
}

QMenu* FileMemo::createContextMenu(QWidget* parent) {
  auto* menu = new QMenu(parent);
  const auto add = [this, menu](const QString& text, QKeySequence::StandardKey key, bool enabled,
                                void (FileMemo::*slot)()) {
    QAction* action = menu->addAction(text, this, slot);
    action->setShortcut(key);
    action->setEnabled(enabled);
    action->setObjectName(text);
  };
  const bool selected = hasSelection();
  add(QStringLiteral("&Отменить"), QKeySequence::Undo, history_.canUndo(), &FileMemo::undo);
  add(QStringLiteral("&Повторить"), QKeySequence::Redo, history_.canRedo(), &FileMemo::redo);
  menu->addSeparator();
  add(QStringLiteral("&Вырезать"), QKeySequence::Cut, selected, &FileMemo::cut);
  add(QStringLiteral("&Копировать"), QKeySequence::Copy, selected, &FileMemo::copy);
  add(QStringLiteral("В&ставить"), QKeySequence::Paste,
      !QGuiApplication::clipboard()->text().isEmpty(), &FileMemo::paste);
  add(QStringLiteral("&Удалить"), QKeySequence::Delete, selected, &FileMemo::removeSelection);
  menu->addSeparator();
  add(QStringLiteral("Выделить &всё"), QKeySequence::SelectAll, true, &FileMemo::selectAll);
  return menu;
}

void FileMemo::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = createContextMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}

// --- The input method ---

// Composed text shows at the cursor until it is committed; committed text arrives as one edit.
void FileMemo::inputMethodEvent(QInputMethodEvent* event) {
  if (event->replacementLength() > 0 || !event->commitString().isEmpty()) {
    if (event->replacementLength() > 0) {
      const MemoPosition p = cursor_;
      const qsizetype start =
          std::clamp<qsizetype>(p.column + event->replacementStart(), 0, text_.lineLength(p.line));
      const qsizetype end =
          std::min<qsizetype>(start + event->replacementLength(), text_.lineLength(p.line));
      anchor_ = {p.line, start};
      cursor_ = {p.line, end};
    }
    insert(event->commitString(), MemoEditKind::kOther);
  }
  preedit_ = event->preeditString();
  preeditCursor_ = static_cast<int>(preedit_.size());
  for (const QInputMethodEvent::Attribute& a : event->attributes()) {
    if (a.type == QInputMethodEvent::Cursor) preeditCursor_ = a.start;
  }
  viewport()->update();
  updateMicroFocus();
  event->accept();
}

QVariant FileMemo::inputMethodQuery(Qt::InputMethodQuery query) const {
  switch (query) {
    case Qt::ImEnabled:
      return true;
    case Qt::ImHints:
      return int(Qt::ImhMultiLine);
    // In the viewport's coordinates, as a plain text edit gives them.
    case Qt::ImCursorRectangle:
      return QRectF(cursorRect());
    case Qt::ImAnchorRectangle:
      return QRectF(characterRect(anchor_).adjusted(0, 0, 1 - characterRect(anchor_).width(), 0));
    case Qt::ImFont:
      return font();
    case Qt::ImCursorPosition:
      return int(cursor_.column);
    case Qt::ImAnchorPosition:
      return int(anchor_.line == cursor_.line ? anchor_.column
                 : anchor_ < cursor_          ? 0
                                              : text_.lineLength(cursor_.line));
    case Qt::ImAbsolutePosition:
      return qlonglong(text_.offsetOf(cursor_));
    case Qt::ImSurroundingText:
      return shownLine(cursor_.line);
    case Qt::ImCurrentSelection:
      return selectedText();
    case Qt::ImTextBeforeCursor:
      return text_.lineMid(cursor_.line, 0, cursor_.column);
    case Qt::ImTextAfterCursor:
      return text_.lineMid(cursor_.line, cursor_.column, kShownColumns);
    default:
      return QAbstractScrollArea::inputMethodQuery(query);
  }
}

// --- The mouse ---

std::pair<MemoPosition, MemoPosition> FileMemo::unitAt(MemoPosition p, Unit unit) const {
  if (unit == Unit::kLine) {
    const MemoPosition end = p.line + 1 < text_.lineCount()
                                 ? MemoPosition{p.line + 1, 0}
                                 : MemoPosition{p.line, shownLength(p.line)};
    return {{p.line, 0}, end};
  }
  if (unit == Unit::kWord) {
    const auto [start, end] = memo_words::wordAt(shownLine(p.line), p.column);
    return {{p.line, start}, {p.line, end}};
  }
  return {p, p};
}

void FileMemo::selectByMouse(MemoPosition p) {
  if (unit_ == Unit::kCharacter) return moveCursor(p, true);
  const auto [start, end] = unitAt(p, unit_);
  if (p < clicked_.first) {
    anchor_ = clicked_.second;
    moveCursor(start, true);
  } else {
    anchor_ = clicked_.first;
    moveCursor(std::max(end, clicked_.second), true);
  }
}

void FileMemo::mousePressEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
  const MemoPosition p = positionAt(point);
  mayDrag_ = false;
  selecting_ = true;
  const bool near =
      (point - tripleClickPoint_).manhattanLength() < QApplication::startDragDistance();
  if (tripleClickTimer_.isActive() && near) {
    tripleClickTimer_.stop();
    unit_ = Unit::kLine;
    clicked_ = unitAt(p, unit_);
    anchor_ = clicked_.first;
    moveCursor(clicked_.second, true);
    return;
  }
  unit_ = Unit::kCharacter;
  if (event->modifiers() & Qt::ShiftModifier) return moveCursor(p, true);
  const auto [from, to] = selection();
  if (hasSelection() && from <= p && p <= to) {
    // A press in the selection may start to drag its text; a click without moving places the
    // cursor on release.
    mayDrag_ = true;
    selecting_ = false;
    pressPoint_ = point;
    return;
  }
  moveCursor(p, false);
}

void FileMemo::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton)) return QAbstractScrollArea::mouseMoveEvent(event);
  const QPoint point = event->position().toPoint();
  if (mayDrag_) {
    if ((point - pressPoint_).manhattanLength() >= QApplication::startDragDistance()) startDrag();
    return;
  }
  if (!selecting_) return;
  mousePoint_ = point;
  const bool outside = !viewport()->rect().contains(point);
  if (outside && !autoScrollTimer_.isActive()) autoScrollTimer_.start(kAutoScrollMs, this);
  if (!outside) autoScrollTimer_.stop();
  selectByMouse(positionAt(point));
}

void FileMemo::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  autoScrollTimer_.stop();
  if (event->button() == Qt::MiddleButton) {
    // A middle click pastes the primary selection where it points.
    if (!QGuiApplication::clipboard()->supportsSelection()) return;
    moveCursor(positionAt(point), false);
    const QString text = clipboardText(true);
    if (!text.isEmpty()) insert(text, MemoEditKind::kOther);
    return;
  }
  if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mouseReleaseEvent(event);
  if (mayDrag_) {
    mayDrag_ = false;
    moveCursor(positionAt(point), false);
  }
  selecting_ = false;
  offerPrimarySelection();
}

void FileMemo::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mouseDoubleClickEvent(event);
  const QPoint point = event->position().toPoint();
  mayDrag_ = false;
  selecting_ = true;
  unit_ = Unit::kWord;
  clicked_ = unitAt(positionAt(point), unit_);
  anchor_ = clicked_.first;
  moveCursor(clicked_.second, true);
  tripleClickPoint_ = point;
  tripleClickTimer_.start(QApplication::doubleClickInterval(), this);
  offerPrimarySelection();
}

void FileMemo::autoScroll() {
  const QRect area = viewport()->rect();
  QScrollBar* vertical = verticalScrollBar();
  // Faster the farther the mouse is past the edge.
  if (mousePoint_.y() < area.top()) {
    vertical->setValue(vertical->value() - 1 - (area.top() - mousePoint_.y()) / lineHeight());
  } else if (mousePoint_.y() > area.bottom()) {
    vertical->setValue(vertical->value() + 1 + (mousePoint_.y() - area.bottom()) / lineHeight());
  }
  QScrollBar* horizontal = horizontalScrollBar();
  if (mousePoint_.x() < area.left()) horizontal->setValue(horizontal->value() - lineHeight());
  if (mousePoint_.x() > area.right()) horizontal->setValue(horizontal->value() + lineHeight());
  const QPoint inside(std::clamp(mousePoint_.x(), area.left(), area.right()),
                      std::clamp(mousePoint_.y(), area.top(), area.bottom()));
  selectByMouse(positionAt(inside));
}

// --- Drag and drop ---

void FileMemo::startDrag() {
  mayDrag_ = false;
  auto* data = new QMimeData;
  data->setText(selectedText());
  auto* drag = new QDrag(this);
  drag->setMimeData(data);
  const Qt::DropAction done = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
  // Moved into another widget: the text leaves this one. A move within the memo is made by the
  // drop itself.
  if (done == Qt::MoveAction && drag->target() != viewport() && drag->target() != this)
    removeSelection();
}

void FileMemo::dragEnterEvent(QDragEnterEvent* event) {
  if (!event->mimeData()->hasText()) return event->ignore();
  event->acceptProposedAction();
  dropShown_ = true;
}

void FileMemo::dragMoveEvent(QDragMoveEvent* event) {
  if (!event->mimeData()->hasText()) return event->ignore();
  dropAt_ = positionAt(event->position().toPoint());
  const auto [from, to] = selection();
  // Not into the dragged text itself.
  if (event->source() == this && hasSelection() && from < dropAt_ && dropAt_ < to) {
    event->ignore();
  } else {
    event->acceptProposedAction();
  }
  viewport()->update();
}

void FileMemo::dragLeaveEvent(QDragLeaveEvent*) {
  dropShown_ = false;
  viewport()->update();
}

void FileMemo::dropEvent(QDropEvent* event) {
  dropShown_ = false;
  MemoPosition at = positionAt(event->position().toPoint());
  QString text = event->mimeData()->text();
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  const bool moving = event->source() == this && event->dropAction() == Qt::MoveAction;
  const auto [from, to] = selection();
  if (event->source() == this && hasSelection() && from < at && at < to) return event->ignore();
  if (moving && hasSelection()) {
    // The text leaves its place first; a drop after it moves back by what left.
    const qint64 offset =
        text_.offsetOf(at) - (to <= at ? text_.offsetOf(to) - text_.offsetOf(from) : 0);
    removeSelection();
    at = text_.positionOf(offset);
  }
  moveCursor(at, false);
  insert(text, MemoEditKind::kOther);
  event->acceptProposedAction();
}

// --- Screen readers ---

void FileMemo::notifyTextChanged(qint64 offset, const QString& removed, const QString& inserted) {
  if (!QAccessible::isActive()) return;
  const int at = static_cast<int>(std::min<qint64>(offset, INT32_MAX));
  if (removed.isEmpty() && inserted.isEmpty()) return;
  if (removed.isEmpty()) {
    QAccessibleTextInsertEvent event(this, at, inserted);
    QAccessible::updateAccessibility(&event);
  } else if (inserted.isEmpty()) {
    QAccessibleTextRemoveEvent event(this, at, removed);
    QAccessible::updateAccessibility(&event);
  } else {
    QAccessibleTextUpdateEvent event(this, at, removed, inserted);
    QAccessible::updateAccessibility(&event);
  }
}

void FileMemo::notifyCursor() {
  if (!QAccessible::isActive()) return;
  const auto offset = [this](MemoPosition p) {
    return static_cast<int>(std::min<qint64>(text_.offsetOf(p), INT32_MAX));
  };
  QAccessibleTextCursorEvent moved(this, offset(cursor_));
  QAccessible::updateAccessibility(&moved);
  const auto [from, to] = selection();
  QAccessibleTextSelectionEvent selected(this, offset(from), offset(to));
  QAccessible::updateAccessibility(&selected);
}
