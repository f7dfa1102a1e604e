#include "bench/memo_text.h"

#include <QStringList>
#include <algorithm>
#include <utility>

#include "bench/unicode_edge.h"

using namespace lexomat;

MemoCut::MemoCut(const QString& text) {
  rows_.clear();
  own_.clear();
  for (const QString& line : text.split(QChar('\n'))) {
    rows_.push_back(kOwn | static_cast<std::uint32_t>(own_.size()));
    own_.push_back(line);
  }
}

bool MemoCut::isEmpty() const {
  const QString* line = singleLine();
  return line != nullptr && line->isEmpty();
}

const QString* MemoCut::singleLine() const {
  if (rows_.size() != 1 || !(rows_[0] & kOwn)) return nullptr;
  return &own_[rows_[0] & ~kOwn];
}

void MemoCut::appendLine(const QString& next) {
  own_[rows_.back() & ~kOwn] += next;
}

void MemoCut::prependLine(const QString& previous) {
  own_[rows_.front() & ~kOwn].prepend(previous);
}

void MemoText::setFile(FileLines lines) {
  file_ = std::move(lines);
  ownRows_ = false;
  rows_ = {};
  edited_ = {};
  blockStarts_ = {};
  longest_ = 0;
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
  return lineMid(i, 0, lineLength(i));
}

QString MemoText::lineMid(std::size_t i, qsizetype from, qsizetype count) const {
  const std::uint32_t row = ownRows_ ? rows_[i] : static_cast<std::uint32_t>(i);
  if (row & kEdited) return edited_[row & ~kEdited].mid(from, count);
  if (row >= file_.size()) return QString();
  // Only the asked part is converted: a line may be a hundred megabytes long.
  const std::string_view bytes = file_[row];
  const auto start = std::min<std::size_t>(static_cast<std::size_t>(from), bytes.size());
  return toQString(Text(bytes.substr(start, static_cast<std::size_t>(count))));
}

qsizetype MemoText::lineLength(std::size_t i) const {
  const std::uint32_t row = ownRows_ ? rows_[i] : static_cast<std::uint32_t>(i);
  if (row & kEdited) return edited_[row & ~kEdited].size();
  return row < file_.size() ? static_cast<qsizetype>(file_[row].size()) : 0;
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

QString MemoText::rowText(const MemoCut& cut, std::size_t k) const {
  const std::uint32_t row = cut.rows_[k];
  if (row & MemoCut::kOwn) return cut.own_[row & ~MemoCut::kOwn];
  return toQString(Text(file_[row]));
}

MemoPosition MemoText::replace(MemoPosition from, MemoPosition to, const QString& text) {
  return replace(from, to, MemoCut(text));
}

MemoPosition MemoText::replace(MemoPosition from, MemoPosition to, MemoCut insert,
                               MemoCut* removed) {
  if (to < from) std::swap(from, to);
  makeRows();
  const QString first = line(from.line);
  const QString last = from.line == to.line ? first : line(to.line);
  if (removed != nullptr) {
    MemoCut cut;
    cut.rows_.clear();
    cut.own_.clear();
    const auto own = [&cut](QString text) {
      cut.rows_.push_back(MemoCut::kOwn | static_cast<std::uint32_t>(cut.own_.size()));
      cut.own_.push_back(std::move(text));
    };
    if (from.line == to.line) {
      own(first.mid(from.column, to.column - from.column));
    } else {
      own(first.mid(from.column));
      // Whole lines between keep their file line, or move their own text into the cut.
      for (std::size_t i = from.line + 1; i < to.line; ++i) {
        const std::uint32_t row = rows_[i];
        if (row & kEdited) {
          own(std::move(edited_[row & ~kEdited]));
        } else {
          cut.rows_.push_back(row);
        }
      }
      own(last.left(to.column));
    }
    *removed = std::move(cut);
  }
  // The replaced lines' own texts go; their slots stay unused until the next file.
  for (std::size_t i = from.line; i <= to.line; ++i) {
    if (rows_[i] & kEdited) edited_[rows_[i] & ~kEdited] = QString();
  }
  const std::size_t count = insert.lineCount();
  std::vector<std::uint32_t> added;
  added.reserve(count);
  qsizetype lastColumn = 0;
  for (std::size_t k = 0; k < count; ++k) {
    const std::uint32_t row = insert.rows_[k];
    if (k != 0 && k + 1 != count && !(row & MemoCut::kOwn)) {
      added.push_back(row);
      continue;
    }
    QString piece = rowText(insert, k);
    if (k + 1 == count) lastColumn = (count == 1 ? from.column : 0) + piece.size();
    if (k == 0) piece.prepend(first.left(from.column));
    if (k + 1 == count) piece.append(last.mid(to.column));
    added.push_back(kEdited | static_cast<std::uint32_t>(edited_.size()));
    edited_.push_back(std::move(piece));
  }
  const auto begin = rows_.begin() + static_cast<std::ptrdiff_t>(from.line);
  const std::size_t replaced = to.line - from.line + 1;
  if (replaced == 1 && count == 1) {
    // An edit within one line, as typing is: the later blocks only move by its growth.
    const qint64 growth = edited_.back().size() - first.size();
    *begin = added.front();
    for (std::size_t b = from.line / kBlockLines + 1; b < blockStarts_.size(); ++b)
      blockStarts_[b] += growth;
  } else {
    if (replaced == count) {
      std::copy(added.begin(), added.end(), begin);
    } else {
      rows_.insert(rows_.erase(begin, begin + static_cast<std::ptrdiff_t>(replaced)), added.begin(),
                   added.end());
    }
    forgetBlocksAfter(from.line);
  }
  return {from.line + count - 1, lastColumn};
}

QString MemoText::text(MemoPosition from, MemoPosition to) const {
  if (to < from) std::swap(from, to);
  if (from.line == to.line) return lineMid(from.line, from.column, to.column - from.column);
  QString joined = lineMid(from.line, from.column, lineLength(from.line));
  for (std::size_t i = from.line + 1; i < to.line; ++i) joined += QChar('\n') + line(i);
  joined += QChar('\n') + lineMid(to.line, 0, to.column);
  return joined;
}

QString MemoText::text(const MemoCut& cut) const {
  QString joined = rowText(cut, 0);
  for (std::size_t k = 1; k < cut.lineCount(); ++k) joined += QChar('\n') + rowText(cut, k);
  return joined;
}

void MemoText::knowBlocks(std::size_t b) const {
  if (blockStarts_.empty()) blockStarts_.push_back(0);
  while (blockStarts_.size() <= b) {
    const std::size_t first = (blockStarts_.size() - 1) * kBlockLines;
    qint64 offset = blockStarts_.back();
    const std::size_t stop = std::min(first + kBlockLines, lineCount());
    for (std::size_t i = first; i < stop; ++i) offset += lineLength(i) + 1;
    blockStarts_.push_back(offset);
  }
}

void MemoText::forgetBlocksAfter(std::size_t from) {
  blockStarts_.resize(std::min(blockStarts_.size(), from / kBlockLines + 1));
}

qint64 MemoText::offsetOf(MemoPosition p) const {
  p = clamped(p);
  const std::size_t block = p.line / kBlockLines;
  knowBlocks(block);
  qint64 offset = blockStarts_[block];
  for (std::size_t i = block * kBlockLines; i < p.line; ++i) offset += lineLength(i) + 1;
  return offset + p.column;
}

MemoPosition MemoText::positionOf(qint64 offset) const {
  if (offset <= 0) return {};
  const std::size_t lines = lineCount();
  knowBlocks((lines - 1) / kBlockLines);
  // The last block that starts at or before offset, then its lines one by one.
  const auto after = std::upper_bound(
      blockStarts_.begin(),
      blockStarts_.begin() + static_cast<std::ptrdiff_t>((lines - 1) / kBlockLines + 1), offset);
  const auto block = static_cast<std::size_t>(after - blockStarts_.begin()) - 1;
  qint64 start = blockStarts_[block];
  for (std::size_t i = block * kBlockLines; i < lines; ++i) {
    const qsizetype length = lineLength(i);
    if (offset <= start + length || i + 1 == lines)
      return {i, static_cast<qsizetype>(std::min<qint64>(offset - start, length))};
    start += length + 1;
  }
  return end();
}

bool MemoText::sameLine(std::size_t i, const MemoText& other, std::size_t j) const {
  const std::uint32_t a = ownRows_ ? rows_[i] : static_cast<std::uint32_t>(i);
  const std::uint32_t b = other.ownRows_ ? other.rows_[j] : static_cast<std::uint32_t>(j);
  if (!(a & kEdited) && !(b & kEdited) && a < file_.size() && b < other.file_.size())
    return file_[a] == other.file_[b];
  return lineLength(i) == other.lineLength(j) && line(i) == other.line(j);
}

std::pair<std::size_t, std::size_t> MemoText::sharedEnds(const MemoText& other) const {
  const std::size_t most = std::min(lineCount(), other.lineCount());
  std::size_t head = 0;
  while (head < most && sameLine(head, other, head)) ++head;
  std::size_t tail = 0;
  while (tail < most - head &&
         sameLine(lineCount() - 1 - tail, other, other.lineCount() - 1 - tail))
    ++tail;
  return {head, tail};
}
