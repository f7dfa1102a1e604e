// FileMemo, the memo Memo2: a plain text view that shows a file's lines and lets the user edit
// them. It lays out only the lines in sight, straight from the file's bytes (MemoText), so a base
// of a million lines shows whole at once and costs little more than its own size; a new file
// replaces the lines and keeps the memo where it was scrolled.
#pragma once

#include <QAbstractScrollArea>
#include <QString>
#include <cstddef>
#include <vector>

#include "bench/file_lines.h"
#include "bench/memo_text.h"

// One edit of the user's: the text from `from` to `after` was `removed` before it.
struct MemoEdit {
  MemoPosition from, after;
  QString removed;
};

class FileMemo : public QAbstractScrollArea {
  Q_OBJECT

 public:
  // Shows text (split at LF) until the first file.
  explicit FileMemo(const QString& text, QWidget* parent = nullptr);

  // Shows exactly the lines; the user's edits are gone, the scroll position stays where it can.
  void showFile(FileLines lines);

  // Every line, joined by LF.
  QString toPlainText() const { return text_.plainText(); }

  // The number of lines and line i (below lineCount()), as shown.
  std::size_t lineCount() const { return text_.lineCount(); }
  QString line(std::size_t i) const { return text_.line(i); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  // The height of a line and the gap around the text, in pixels.
  int lineHeight() const;
  // How many whole lines the viewport shows (at least one).
  int rowsInSight() const;
  // The x of a column in a line, from the text's left edge.
  int columnX(const QString& line, qsizetype column) const;
  // The place under a point of the viewport.
  MemoPosition positionAt(const QPoint& point) const;
  // Sets the scroll bars' ranges for the lines and the widest line seen.
  void updateScrollBars();
  // A line as wide as width was shown: the horizontal range grows to it.
  void noteWidth(int width);
  // Moves the cursor to p; with keepAnchor the selection stretches from the anchor, else it is
  // dropped. Scrolls the cursor into sight.
  void moveCursor(MemoPosition p, bool keepAnchor);
  void ensureCursorVisible();
  bool hasSelection() const { return anchor_ != cursor_; }
  // Replaces the selection (or inserts at the cursor) by text, as one step to undo.
  void insert(const QString& text);
  // Takes back the last step of from and keeps it in to, the other history.
  void step(std::vector<MemoEdit>& from, std::vector<MemoEdit>& to);
  void forgetHistory();
  // The selection's text, or nothing.
  QString selectedText() const { return text_.text(anchor_, cursor_); }
  // The cursor's place after one of the moving keys, or none for any other key.
  bool movedBy(const QKeyEvent* event, MemoPosition& to) const;

  MemoText text_;
  MemoPosition cursor_, anchor_;
  int widest_ = 0;  // the widest line shown so far, in pixels
  // The user's edits since the memo last showed a file, to undo and to redo.
  std::vector<MemoEdit> undo_, redo_;
};
