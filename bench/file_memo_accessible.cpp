#include "bench/file_memo_accessible.h"

#include <QWidget>
#include <algorithm>

#include "bench/file_memo.h"

namespace {

// A text of its own, through which Qt's own rules for the boundaries of characters, words,
// sentences and lines answer on a stretch of the memo.
class Stretch : public QAccessibleTextInterface {
 public:
  explicit Stretch(QString text) : text_(std::move(text)) {}

  void selection(int, int* start, int* end) const override { *start = *end = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  QString text(int start, int end) const override { return text_.mid(start, end - start); }
  int characterCount() const override { return static_cast<int>(text_.size()); }
  QRect characterRect(int) const override { return {}; }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  QString attributes(int, int*, int*) const override { return {}; }

 private:
  QString text_;
};

// Columns of a line taken on either side of an offset: a line longer than that is read in
// pieces, never whole.
constexpr qsizetype kReach = FileMemo::kShownColumns;

}  // namespace

FileMemoAccessible::FileMemoAccessible(FileMemo* memo)
    : QAccessibleWidget(memo, QAccessible::EditableText) {}

FileMemo* FileMemoAccessible::memo() const {
  return static_cast<FileMemo*>(widget());
}

void* FileMemoAccessible::interface_cast(QAccessible::InterfaceType type) {
  if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
  if (type == QAccessible::EditableTextInterface)
    return static_cast<QAccessibleEditableTextInterface*>(this);
  return QAccessibleWidget::interface_cast(type);
}

QAccessible::State FileMemoAccessible::state() const {
  QAccessible::State s = QAccessibleWidget::state();
  s.editable = true;
  s.multiLine = true;
  s.selectableText = true;
  s.focusable = true;
  return s;
}

MemoPosition FileMemoAccessible::positionOf(int offset) const {
  return memo()->memoText().positionOf(offset);
}

int FileMemoAccessible::offsetOf(const MemoPosition& p) const {
  return static_cast<int>(std::min<qint64>(memo()->memoText().offsetOf(p), INT32_MAX));
}

void FileMemoAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
  *startOffset = *endOffset = 0;
  const MemoPosition anchor = memo()->anchorPosition(), cursor = memo()->cursorPosition();
  if (selectionIndex != 0 || anchor == cursor) return;
  *startOffset = offsetOf(std::min(anchor, cursor));
  *endOffset = offsetOf(std::max(anchor, cursor));
}

int FileMemoAccessible::selectionCount() const {
  return memo()->anchorPosition() != memo()->cursorPosition() ? 1 : 0;
}

void FileMemoAccessible::addSelection(int startOffset, int endOffset) {
  setSelection(0, startOffset, endOffset);
}

void FileMemoAccessible::removeSelection(int selectionIndex) {
  if (selectionIndex != 0) return;
  memo()->setSelection(memo()->cursorPosition(), memo()->cursorPosition());
}

void FileMemoAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
  if (selectionIndex != 0) return;
  memo()->setSelection(positionOf(startOffset), positionOf(endOffset));
}

int FileMemoAccessible::cursorPosition() const {
  return offsetOf(memo()->cursorPosition());
}

void FileMemoAccessible::setCursorPosition(int position) {
  const MemoPosition p = positionOf(position);
  memo()->setSelection(p, p);
}

QString FileMemoAccessible::text(int startOffset, int endOffset) const {
  if (endOffset < 0) endOffset = characterCount();
  return memo()->memoText().text(positionOf(startOffset), positionOf(endOffset));
}

int FileMemoAccessible::characterCount() const {
  return static_cast<int>(std::min<qint64>(memo()->memoText().size(), INT32_MAX));
}

QString FileMemoAccessible::aroundOffset(int which, int offset,
                                         QAccessible::TextBoundaryType boundaryType,
                                         int* startOffset, int* endOffset) const {
  *startOffset = *endOffset = -1;
  const MemoText& text = memo()->memoText();
  if (offset == -1) offset = characterCount();
  if (offset < 0 || offset > characterCount()) return {};
  if (boundaryType == QAccessible::NoBoundary) {
    if (which != 0) return {};
    *startOffset = 0;
    *endOffset = characterCount();
    return this->text(0, *endOffset);
  }
  // Words, sentences and lines never reach past a line end: the line of offset with the lines
  // before and after it answers every question.
  const MemoPosition p = positionOf(offset);
  const std::size_t first = p.line > 0 ? p.line - 1 : 0;
  const std::size_t last = std::min(p.line + 1, text.lineCount() - 1);
  MemoPosition from{first, 0};
  if (first < p.line) from.column = std::max<qsizetype>(0, text.lineLength(first) - kReach);
  if (first == p.line) from.column = std::max<qsizetype>(0, p.column - kReach);
  MemoPosition to{last, std::min(text.lineLength(last), kReach)};
  if (last == p.line) to.column = std::min(text.lineLength(last), p.column + kReach);
  const qint64 base = text.offsetOf(from);
  const Stretch stretch(text.text(from, to));
  const int local = static_cast<int>(text.offsetOf(p) - base);
  QString found;
  if (which < 0) {
    found = stretch.QAccessibleTextInterface::textBeforeOffset(local, boundaryType, startOffset,
                                                               endOffset);
  } else if (which == 0) {
    found =
        stretch.QAccessibleTextInterface::textAtOffset(local, boundaryType, startOffset, endOffset);
  } else {
    found = stretch.QAccessibleTextInterface::textAfterOffset(local, boundaryType, startOffset,
                                                              endOffset);
  }
  if (*startOffset >= 0) *startOffset += static_cast<int>(base);
  if (*endOffset >= 0) *endOffset += static_cast<int>(base);
  return found;
}

QString FileMemoAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                             int* startOffset, int* endOffset) const {
  return aroundOffset(-1, offset, boundaryType, startOffset, endOffset);
}

QString FileMemoAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                         int* startOffset, int* endOffset) const {
  return aroundOffset(0, offset, boundaryType, startOffset, endOffset);
}

QString FileMemoAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                            int* startOffset, int* endOffset) const {
  return aroundOffset(1, offset, boundaryType, startOffset, endOffset);
}

QRect FileMemoAccessible::characterRect(int offset) const {
  const QRect local = memo()->characterRect(positionOf(offset));
  return QRect(memo()->viewport()->mapToGlobal(local.topLeft()), local.size());
}

int FileMemoAccessible::offsetAtPoint(const QPoint& point) const {
  const QPoint local = memo()->viewport()->mapFromGlobal(point);
  if (!memo()->viewport()->rect().contains(local)) return -1;
  return offsetOf(memo()->positionAt(local));
}

void FileMemoAccessible::scrollToSubstring(int startIndex, int endIndex) {
  memo()->showPosition(positionOf(endIndex));
  memo()->showPosition(positionOf(startIndex));
}

QString FileMemoAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
  *startOffset = *endOffset = offset;
  return {};
}

void FileMemoAccessible::deleteText(int startOffset, int endOffset) {
  memo()->replaceText(positionOf(startOffset), positionOf(endOffset), QString());
}

void FileMemoAccessible::insertText(int offset, const QString& text) {
  memo()->replaceText(positionOf(offset), positionOf(offset), text);
}

void FileMemoAccessible::replaceText(int startOffset, int endOffset, const QString& text) {
  memo()->replaceText(positionOf(startOffset), positionOf(endOffset), text);
}

namespace {

QAccessibleInterface* fileMemoInterface(const QString& className, QObject* object) {
  if (className != QLatin1String("FileMemo") || object == nullptr || !object->isWidgetType())
    return nullptr;
  return new FileMemoAccessible(static_cast<FileMemo*>(object));
}

}  // namespace

void installFileMemoAccessible() {
  static const bool installed = (QAccessible::installFactory(fileMemoInterface), true);
  (void)installed;
}
