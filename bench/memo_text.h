// MemoText: the lines that Memo2 shows and the user may edit. The base file's lines stay as read,
// its bytes held once with their offsets (FileLines), and the user's edits are kept apart, line
// by line: a large base costs its own size and a few bytes a line, a line is converted only when
// it is shown, and an edit costs the lines it touches.
#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "bench/file_lines.h"

// A place between two characters: a line and a column, counted in the line's UTF-16 units.
struct MemoPosition {
  std::size_t line = 0;
  qsizetype column = 0;

  friend bool operator==(const MemoPosition&, const MemoPosition&) = default;
  friend auto operator<=>(const MemoPosition&, const MemoPosition&) = default;
};

class MemoText {
 public:
  // One empty line, as an empty memo shows.
  MemoText() = default;

  // Exactly the lines of a file; the edits are gone. No lines show as one empty line.
  void setFile(FileLines lines);

  // The lines of text, split at its LFs, as the user's own.
  void setText(const QString& text);

  // How many lines there are: at least one.
  std::size_t lineCount() const;

  // Line i (below lineCount), without its line end.
  QString line(std::size_t i) const;

  // Its length in UTF-16 units.
  qsizetype lineLength(std::size_t i) const { return line(i).size(); }

  // The first and the last place of the text.
  MemoPosition end() const;

  // The place p moved into the text: its line at most the last, its column at most its line's
  // length.
  MemoPosition clamped(MemoPosition p) const;

  // Replaces what lies between from and to (in either order, both in the text) by text, whose
  // LFs begin new lines; gives the place right after the new text.
  MemoPosition replace(MemoPosition from, MemoPosition to, const QString& text);

  // What lies between from and to (in either order), lines joined by LF.
  QString text(MemoPosition from, MemoPosition to) const;

  // Every line, joined by LF.
  QString plainText() const { return text({}, end()); }

  // The file line longest in bytes, the widest to show most likely; none without file lines.
  std::size_t longestFileLine() const { return longest_; }

 private:
  // A shown line: a line of the file, or (with kEdited) the index of a line in edited_.
  static constexpr std::uint32_t kEdited = 0x80000000u;

  // The rows, one per shown line, made when the first edit comes; until then they are the
  // file's lines in order.
  void makeRows();

  FileLines file_;
  std::size_t longest_ = 0;
  bool ownRows_ = false;
  std::vector<std::uint32_t> rows_;
  std::vector<QString> edited_;
};
