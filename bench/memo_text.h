// MemoText: the lines that Memo2 shows and the user may edit. The base file's lines stay as read,
// its bytes held once with their offsets (FileLines), and the user's edits are kept apart, line
// by line: a large base costs its own size and a few bytes a line, a line is converted only when
// it is shown, and an edit costs the lines it touches. A Windows-1251 byte is one UTF-16 unit, so
// a file line's length is known without converting it, and character offsets into the whole text
// come from running sums kept per block of lines.
#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "bench/file_lines.h"

// A place between two characters: a line and a column, counted in the line's UTF-16 units.
struct MemoPosition {
  std::size_t line = 0;
  qsizetype column = 0;

  friend bool operator==(const MemoPosition&, const MemoPosition&) = default;
  friend auto operator<=>(const MemoPosition&, const MemoPosition&) = default;
};

class MemoText;

// Lines taken out of a MemoText or to be put into it: each a line of the text's file (four bytes,
// however long the line) or a text of its own. A removal of a million file lines is kept in
// four megabytes, not as their text.
class MemoCut {
 public:
  // One empty line: nothing.
  MemoCut() = default;
  // The lines of text, split at its LFs.
  explicit MemoCut(const QString& text);

  std::size_t lineCount() const { return rows_.size(); }
  // Whether the cut holds nothing at all.
  bool isEmpty() const;
  // The one line's text when the cut is one line of its own, else nullptr.
  const QString* singleLine() const;
  // Appends after this cut's last line, joining it with next's first line (both one line).
  void appendLine(const QString& next);
  // Puts before this cut's first line, joining it with previous (this one line).
  void prependLine(const QString& previous);
  // The text of the last line: the first and the last line of a cut are always its own.
  const QString& lastLine() const { return own_[rows_.back() & ~kOwn]; }

 private:
  friend class MemoText;
  static constexpr std::uint32_t kOwn = 0x80000000u;

  std::vector<std::uint32_t> rows_{kOwn};  // a file line, or kOwn | index into own_
  std::vector<QString> own_{QString()};
};

class MemoText {
 public:
  // One empty line, as an empty memo shows.
  MemoText() = default;

  // Exactly the lines of a file; the edits are gone. No lines show as one empty line.
  void setFile(FileLines lines);

  // The lines of text, split at its LFs, as the user's own.
  void setText(const QString& text);

  // Lets go of the file's bytes (their lines read empty until readBackFile) or reads them back,
  // the same version; see FileLines. readBackFile gives 0 or the errno value of its failure.
  void letGoOfFile() { file_.letGo(); }
  int readBackFile() { return file_.readBack(); }

  // How many lines there are: at least one.
  std::size_t lineCount() const;

  // Line i (below lineCount), without its line end.
  QString line(std::size_t i) const;

  // count characters of line i from column from (fewer at its end), converting only those.
  QString lineMid(std::size_t i, qsizetype from, qsizetype count) const;

  // Its length in UTF-16 units, found without converting the line.
  qsizetype lineLength(std::size_t i) const;

  // The last place of the text.
  MemoPosition end() const;

  // The place p moved into the text: its line at most the last, its column at most its line's
  // length.
  MemoPosition clamped(MemoPosition p) const;

  // Replaces what lies between from and to (in either order, both in the text) by text, whose
  // LFs begin new lines; gives the place right after the new text.
  MemoPosition replace(MemoPosition from, MemoPosition to, const QString& text);

  // The same with lines of a cut (made by this text since its last file); what was there goes
  // into removed when given, as a cut that puts it back.
  MemoPosition replace(MemoPosition from, MemoPosition to, MemoCut insert,
                       MemoCut* removed = nullptr);

  // What lies between from and to (in either order), lines joined by LF.
  QString text(MemoPosition from, MemoPosition to) const;

  // The text of a cut, lines joined by LF.
  QString text(const MemoCut& cut) const;

  // Every line, joined by LF.
  QString plainText() const { return text({}, end()); }

  // The number of characters before p in plainText (each line end one); cheap for any line.
  qint64 offsetOf(MemoPosition p) const;
  // The place offset characters into plainText, clamped to the text.
  MemoPosition positionOf(qint64 offset) const;
  // The length of plainText.
  qint64 size() const { return offsetOf(end()); }

  // How many lines at the start and at the end this text and other share; the two counts never
  // overlap in either text. Lines of both files are compared as bytes, unconverted.
  std::pair<std::size_t, std::size_t> sharedEnds(const MemoText& other) const;

  // The file line longest in bytes, the widest to show most likely; none without file lines.
  std::size_t longestFileLine() const { return longest_; }

 private:
  // A shown line: a line of the file, or (with kEdited) the index of a line in edited_.
  static constexpr std::uint32_t kEdited = 0x80000000u;
  // Lines per block of the running offsets.
  static constexpr std::size_t kBlockLines = 1024;

  // The rows, one per shown line, made when the first edit comes; until then they are the
  // file's lines in order.
  void makeRows();
  // The text of a row of cut.
  QString rowText(const MemoCut& cut, std::size_t k) const;
  // Whether line i shows what line j of other shows.
  bool sameLine(std::size_t i, const MemoText& other, std::size_t j) const;
  // Makes the running offsets known up to block b.
  void knowBlocks(std::size_t b) const;
  // Lines from `from` on changed: the running offsets after its block are no longer known.
  void forgetBlocksAfter(std::size_t from);

  FileLines file_;
  std::size_t longest_ = 0;
  bool ownRows_ = false;
  std::vector<std::uint32_t> rows_;
  std::vector<QString> edited_;
  // The offset of line b * kBlockLines, for the blocks known so far.
  mutable std::vector<qint64> blockStarts_;
};
