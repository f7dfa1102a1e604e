// FileMemo, the memo Memo2: a plain text view that shows a file's lines and lets the user edit
// them. It lays out only the lines in sight, straight from the file's bytes (MemoText), so a base
// of a million lines shows whole at once and costs little more than its own size; a new file
// replaces the lines and keeps the memo where it was scrolled. A line longer than
// kShownColumns shows cut there with a mark, so no line is ever laid out whole.
//
// It edits as the desktop's plain text boxes do: the standard keys of QKeySequence, words by
// Ctrl with the arrows, Backspace and Delete, Up and Down keeping the column, a double click for a
// word and a triple click for a line, the primary selection and a middle click to paste it, a
// context menu of its own actions, drag and drop of text, auto-scroll while selecting past an
// edge, a blinking caret, an input method's preedit, and undo by steps (MemoHistory). Screen
// readers read it through FileMemoAccessible.
#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QPoint>
#include <QString>
#include <cstddef>
#include <utility>

#include "bench/file_lines.h"
#include "bench/memo_history.h"
#include "bench/memo_text.h"

class QAction;
class QMenu;

class FileMemo : public QAbstractScrollArea {
  Q_OBJECT

 public:
  // Characters of a line that show; the rest of a longer line shows as a mark.
  static constexpr qsizetype kShownColumns = 10000;

  // Shows text (split at LF) until the first file.
  explicit FileMemo(const QString& text, QWidget* parent = nullptr);

  // Shows exactly the lines; the user's edits are gone, the scroll position stays where it can.
  void showFile(FileLines lines);

  // While an operation works on the base file, the memo need not hold the old version: it lets
  // go of its bytes (unless a screen reader needs them to hear what changed) and shows the next
  // file, or takes them back from the same version when there is none. Nothing shows in between:
  // both happen within one event.
  void letGoOfFile();
  void takeBackFile();

  // Every line, joined by LF.
  QString toPlainText() const { return text_.plainText(); }

  // The number of lines and line i (below lineCount()), whole.
  std::size_t lineCount() const { return text_.lineCount(); }
  QString line(std::size_t i) const { return text_.line(i); }

  // The text as the accessible interface and the input method see it.
  const MemoText& memoText() const { return text_; }
  MemoPosition cursorPosition() const { return cursor_; }
  MemoPosition anchorPosition() const { return anchor_; }
  // Selects from anchor to cursor (clamped into the text) as a keyboard would.
  void setSelection(MemoPosition anchor, MemoPosition cursor);
  // Replaces from..to by text, as one step of its own to undo.
  void replaceText(MemoPosition from, MemoPosition to, const QString& text);
  // Where the character at p is drawn, in the viewport's coordinates (a blank's width at a line
  // end).
  QRect characterRect(MemoPosition p) const;
  // The place nearest to a point of the viewport.
  MemoPosition positionAt(const QPoint& point) const;
  // Scrolls so that p is in sight.
  void showPosition(MemoPosition p);

  // The context menu: the memo's own actions, as the user sees them.
  QMenu* createContextMenu(QWidget* parent);

  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  // What a drag of the mouse selects: characters, or whole words or lines after a double or
  // triple click.
  enum class Unit { kCharacter, kWord, kLine };

  // The height of a line and the gap around the text, in pixels.
  int lineHeight() const;
  // How many whole lines the viewport shows (at least one).
  int rowsInSight() const;
  // What line i shows: at most kShownColumns characters, and whether it is cut.
  QString shownLine(std::size_t i, bool* cut = nullptr) const;
  // The columns the cursor may take in line i: the shown ones.
  qsizetype shownLength(std::size_t i) const;
  // The x of a column in a shown line, from the text's left edge.
  int columnX(const QString& line, qsizetype column) const;
  // The column of line i whose left edge is nearest to x (from the text's left edge).
  qsizetype columnAt(std::size_t i, int x) const;
  // The x of the cursor, from the text's left edge.
  int cursorX() const;
  // The cursor's rectangle in the viewport.
  QRect cursorRect() const;
  // The viewport's point of the text's top left corner.
  QPoint textOrigin() const;
  // Sets the scroll bars' ranges for the lines and the widest line seen.
  void updateScrollBars();
  // A line as wide as width was shown: the horizontal range grows to it.
  void noteWidth(int width);

  // Moves the cursor to p; with keepAnchor the selection stretches from the anchor, else it is
  // dropped. Scrolls the cursor into sight; tells screen readers. keepGoal keeps the column that
  // Up and Down aim for.
  void moveCursor(MemoPosition p, bool keepAnchor, bool keepGoal = false);
  void ensureCursorVisible();
  bool hasSelection() const { return anchor_ != cursor_; }
  std::pair<MemoPosition, MemoPosition> selection() const { return std::minmax(anchor_, cursor_); }
  // The selection's text, or nothing.
  QString selectedText() const { return text_.text(anchor_, cursor_); }

  // Replaces from..to by insert as one edit of kind, kept in the history; the cursor ends after
  // the new text.
  void edit(MemoPosition from, MemoPosition to, MemoCut insert, MemoEditKind kind);
  // Replaces the selection (or inserts at the cursor) by text.
  void insert(const QString& text, MemoEditKind kind);
  // Removes the selection, or else from the cursor to `to`.
  void removeTo(MemoPosition to, MemoEditKind kind);
  // Makes a step of the history and keeps its reverse on the other list.
  void undo();
  void redo();
  void applyStep(MemoStep step, bool undoing);

  // The cursor's place after a moving key, or false for any other key; keepAnchor tells
  // whether it selects.
  bool movedBy(const QKeyEvent* event, MemoPosition& to, bool& keepAnchor);
  // The place of Up, Down and the page keys: rows lines away, at the column aimed for.
  MemoPosition verticalMove(long long rows) const;
  MemoPosition nextWord(MemoPosition p) const;
  MemoPosition previousWord(MemoPosition p) const;
  // Handles the editing keys; false for any other key.
  bool editedBy(QKeyEvent* event);

  // The selection goes to the primary selection, where a middle click pastes it.
  void offerPrimarySelection();
  // The clipboard's text, line ends as LF.
  static QString clipboardText(bool primary);
  void selectAll();
  void copy();
  void cut();
  void paste();
  void removeSelection();
  // Extends a mouse selection to p by the unit of the last click.
  void selectByMouse(MemoPosition p);
  // The word or the line (with its end) at p.
  std::pair<MemoPosition, MemoPosition> unitAt(MemoPosition p, Unit unit) const;
  // Starts dragging the selection's text away.
  void startDrag();
  // The caret shows again and blinks from now.
  void restartCaret();
  // Scrolls toward the mouse while it selects beyond the viewport's edge.
  void autoScroll();

  // Tells screen readers of a change of text, of the cursor or of the selection.
  void notifyTextChanged(qint64 offset, const QString& removed, const QString& inserted);
  void notifyCursor();

  MemoText text_;
  MemoPosition cursor_, anchor_;
  int goalX_ = -1;  // the x that Up and Down aim for; -1 takes the cursor's
  int widest_ = 0;  // the widest line shown so far, in pixels
  MemoHistory history_;

  // The mouse.
  Unit unit_ = Unit::kCharacter;
  std::pair<MemoPosition, MemoPosition> clicked_;  // the word or line of the last click
  QBasicTimer tripleClickTimer_;
  QPoint tripleClickPoint_;
  bool selecting_ = false;  // the left button selects as it moves
  bool mayDrag_ = false;    // the left button went down in the selection
  QPoint pressPoint_;       // where it went down
  QBasicTimer autoScrollTimer_;
  QPoint mousePoint_;       // the last point of a selecting mouse
  bool dropShown_ = false;  // a drag over the memo shows where its text would go
  MemoPosition dropAt_;

  // The caret and the input method.
  QBasicTimer caretTimer_;
  bool caretShown_ = true;
  QString preedit_;
  int preeditCursor_ = 0;
};
