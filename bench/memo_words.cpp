#include "bench/memo_words.h"

namespace memo_words {

bool isSeparator(QChar c) {
  return c.unicode() < 0x80 && QStringView(u".,?!@#$:;-<>[](){}=/+%&^*'\"`~|\\").contains(c);
}

namespace {

bool isBlank(const QString& line, qsizetype i) {
  return line[i].isSpace();
}

// Past the word or run of punctuation that starts at i, blanks not included.
qsizetype endOfWord(const QString& line, qsizetype i) {
  const qsizetype length = line.size();
  if (i < length && isSeparator(line[i])) {
    while (i < length && isSeparator(line[i])) ++i;
    return i;
  }
  while (i < length && !isBlank(line, i) && !isSeparator(line[i])) ++i;
  return i;
}

}  // namespace

qsizetype nextWord(const QString& line, qsizetype column) {
  const qsizetype length = line.size();
  if (column < 0 || column >= length) return column;
  column = endOfWord(line, column);
  while (column < length && isBlank(line, column)) ++column;
  return column;
}

qsizetype previousWord(const QString& line, qsizetype column) {
  if (column <= 0 || column > line.size()) return column;
  while (column > 0 && isBlank(line, column - 1)) --column;
  if (column > 0 && isSeparator(line[column - 1])) {
    while (column > 0 && isSeparator(line[column - 1])) --column;
    return column;
  }
  while (column > 0 && !isBlank(line, column - 1) && !isSeparator(line[column - 1])) --column;
  return column;
}

// The start is where Ctrl+Left goes from just after column, the end where its word ends.
std::pair<qsizetype, qsizetype> wordAt(const QString& line, qsizetype column) {
  const qsizetype length = line.size();
  if (column == length && column > 0 &&
      (isBlank(line, column - 1) || isSeparator(line[column - 1])))
    return {column, column};
  const qsizetype start = previousWord(line, column < length ? column + 1 : column);
  return {start, endOfWord(line, start)};
}

}  // namespace memo_words
