// MemoLines keeps a QPlainTextEdit showing a list of lines (the base file's, for Memo2). A long
// list shows its start at once and the rest in chunks from the event loop, so the window answers
// events while a large base fills in; a new list replaces only the lines that differ from the
// shown one, so the memo keeps its place and a one-entry change costs what that entry costs.
#pragma once

#include <QObject>
#include <QTimer>
#include <cstddef>

#include "bench/file_lines.h"

class QPlainTextEdit;

class MemoLines : public QObject {
  Q_OBJECT

 public:
  // Watches memo, which must outlive this object; until the first show its text is its own.
  explicit MemoLines(QPlainTextEdit* memo);

  // Makes the memo show exactly lines, one block each (none: an empty memo). When the memo
  // still shows the previous list unedited, only the differing stretch is replaced; after the
  // user typed into it, everything is replaced. Lines beyond the first chunk arrive from the
  // event loop.
  void show(FileLines lines);

  // 1 while lines of the list are still to arrive.
  bool filling() const { return loaded_ < lines_.size(); }

 protected:
  // A paint of the memo while the filling waits for the first one lets the filling go on.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Empties the memo and fills it with lines_ from the start.
  void replaceAll();
  // Replaces the memo's lines [from, to) (to at most loaded_) by lines_[from, from + count).
  void replaceShown(std::size_t from, std::size_t to, std::size_t count);
  // Appends the next chunk of lines_ and goes on from the event loop while some are left.
  void loadChunk();
  // Appends at most that many of the next lines of lines_, then goes on as loadChunk.
  void loadLines(std::size_t most);

  QPlainTextEdit* memo_;
  FileLines lines_;         // the list the memo shows, or is filling in
  std::size_t loaded_ = 0;  // how many of lines_ the memo holds, from the first
  bool edited_ = true;      // the memo's text is not (a start of) lines_
  bool changing_ = false;   // the memo's text is being changed here, not by the user
  QTimer next_;
};
