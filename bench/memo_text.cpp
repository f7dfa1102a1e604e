/*
 * Keeps a text as rows over two stores: the file's lines, left as read, and the lines that edits
 * have made. Until the first edit the file's lines are looked up directly by index; makeRows then
 * sets up a table whose entries point into one store or the other. An edit puts its finished lines
 * into new slots and changes the table, so file_ stays untouched. Places are not checked when text
 * is read or replaced, so one that may lie outside the text has to go through clamped first.
 */
#include "bench/memo_text.h"

#include <QStringList>
#include <algorithm>
#include <utility>

#include "bench/unicode_edge.h"

using namespace lexomat;

void MemoText::setFile(FileLines lines) {
  file_ = std::move(lines);
  ownRows_ = false;
  rows_ = {};
  edited_ = {};
  longest_ = 0;
  // Sizes are in bytes, so no line is converted; among equals the first stays.
  for (std::size_t i = 1; i < file_.size(); ++i) {
    if (file_[i].size() > file_[longest_].size()) longest_ = i;
  }
}

void MemoText::setText(const QString& text) {
  setFile(FileLines());
  ownRows_ = true;
  for (const QString& line : text.split(QChar('\n'))) {
    rows_.push_back(kEdited | static_cast<std::uint32_t>(edited_.size()));
    edited_.push_back(line);
  }
}

std::size_t MemoText::lineCount() const {
  // An empty file still counts one line, so lineCount() - 1 in end and clamped cannot wrap.
  return std::max<std::size_t>(1, ownRows_ ? rows_.size() : file_.size());
}

QString MemoText::line(std::size_t i) const {
  if (!ownRows_) return i < file_.size() ? toQString(Text(file_[i])) : QString();
  // The top bit tells the store, the rest is the index: 0x80000003 is edited_[3].
  const std::uint32_t row = rows_[i];
  if (row & kEdited) return edited_[row & ~kEdited];
  return toQString(Text(file_[row]));
}

MemoPosition MemoText::end() const {
  const std::size_t last = lineCount() - 1;
  return {last, lineLength(last)};
}

MemoPosition MemoText::clamped(MemoPosition p) const {
  p.line = std::min(p.line, lineCount() - 1);
  // The line is settled first, as the column's limit depends on it.
  p.column = std::clamp<qsizetype>(p.column, 0, lineLength(p.line));
  return p;
}

void MemoText::makeRows() {
  if (ownRows_) return;
  ownRows_ = true;
  rows_.resize(std::max<std::size_t>(1, file_.size()));
  for (std::size_t i = 0; i < file_.size(); ++i) rows_[i] = static_cast<std::uint32_t>(i);
  if (file_.size() == 0) {
    // No file line exists to point to, so the one row names slot 0, made next.
    rows_[0] = kEdited;
    edited_.emplace_back();
  }
}

MemoPosition MemoText::replace(MemoPosition from, MemoPosition to, const QString& text) {
  if (to < from) std::swap(from, to);
  makeRows();
  // Head and tail must be taken before the slots are emptied below. For "ab", "cd", "ef" with {0,
  // 1} to {2, 1} replaced by "1\n2\n3", they are "a" and "f", and the new lines are "a1", "2",
  // "3f".
  const QString head = line(from.line).left(from.column);
  const QString tail = line(to.line).mid(to.column);
  QStringList pieces = text.split(QChar('\n'));
  // Measured before the tail is added; the head counts just when the text has no LF.
  const qsizetype lastColumn = (pieces.size() == 1 ? head.size() : 0) + pieces.back().size();
  pieces.front().prepend(head);
  pieces.back().append(tail);
  // The replaced lines' own texts go; their slots stay unused until the next file.
  for (std::size_t i = from.line; i <= to.line; ++i) {
    if (rows_[i] & kEdited) edited_[rows_[i] & ~kEdited] = QString();
  }
  std::vector<std::uint32_t> added;
  added.reserve(pieces.size());
  for (QString& piece : pieces) {
    added.push_back(kEdited | static_cast<std::uint32_t>(edited_.size()));
    edited_.push_back(std::move(piece));
  }
  const auto first = rows_.begin() + static_cast<std::ptrdiff_t>(from.line);
  const std::size_t replaced = to.line - from.line + 1;
  // Replaced in place where the counts agree, as for every edit within one line.
  if (replaced == added.size()) {
    std::copy(added.begin(), added.end(), first);
  } else {
    rows_.insert(rows_.erase(first, first + static_cast<std::ptrdiff_t>(replaced)), added.begin(),
                 added.end());
  }
  return {from.line + added.size() - 1, lastColumn};
}

QString MemoText::text(MemoPosition from, MemoPosition to) const {
  if (to < from) std::swap(from, to);
  if (from.line == to.line) return line(from.line).mid(from.column, to.column - from.column);
  QString joined = line(from.line).mid(from.column);
  for (std::size_t i = from.line + 1; i < to.line; ++i) joined += QChar('\n') + line(i);
  joined += QChar('\n') + line(to.line).left(to.column);
  return joined;
}
