// FileMemoAccessible: what screen readers see of Memo2, an editable multi-line text with Qt's
// text interfaces, so that they read its lines, words and characters, follow the caret and the
// selection, and edit it. Offsets count UTF-16 units of the memo's text with one per line end;
// they come from the memo's running sums, so no answer goes through the whole of a large base
// unless it asks for the whole text.
#pragma once

#include <QAccessibleWidget>

class FileMemo;
struct MemoPosition;

class FileMemoAccessible : public QAccessibleWidget,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface {
 public:
  explicit FileMemoAccessible(FileMemo* memo);

  void* interface_cast(QAccessible::InterfaceType type) override;
  QAccessible::State state() const override;

  // The text interface.
  void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
  int selectionCount() const override;
  void addSelection(int startOffset, int endOffset) override;
  void removeSelection(int selectionIndex) override;
  void setSelection(int selectionIndex, int startOffset, int endOffset) override;
  int cursorPosition() const override;
  void setCursorPosition(int position) override;
  QString text(int startOffset, int endOffset) const override;
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                           int* endOffset) const override;
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                          int* endOffset) const override;
  QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                       int* endOffset) const override;
  int characterCount() const override;
  QRect characterRect(int offset) const override;
  int offsetAtPoint(const QPoint& point) const override;
  void scrollToSubstring(int startIndex, int endIndex) override;
  QString attributes(int offset, int* startOffset, int* endOffset) const override;

  // The editable text interface: each change is one step to undo.
  void deleteText(int startOffset, int endOffset) override;
  void insertText(int offset, const QString& text) override;
  void replaceText(int startOffset, int endOffset, const QString& text) override;

 private:
  FileMemo* memo() const;
  MemoPosition positionOf(int offset) const;
  int offsetOf(const MemoPosition& p) const;
  // Answers a boundary question on the lines around offset, the only ones any boundary but
  // the whole text can reach; which is -1 before, 0 at and 1 after.
  QString aroundOffset(int which, int offset, QAccessible::TextBoundaryType boundaryType,
                       int* startOffset, int* endOffset) const;
};

// Makes Qt's accessibility use FileMemoAccessible for every FileMemo; once per process.
void installFileMemoAccessible();
