// Where the word keys and a double click of Memo2 go within a line, by the rules of the desktop's
// plain text editors: a word is a run of letters and digits, a run of punctuation counts as a word
// of its own, and the blanks after a word go with it.
#pragma once

#include <QString>
#include <utility>

namespace memo_words {

// Whether c separates words as punctuation does: ".,?!@#$:;-<>[](){}=/+%&^*'\"`~|\\".
bool isSeparator(QChar c);

// The column where Ctrl+Right from column goes: past the word (or run of punctuation) there and
// the blanks after it. In "foo.bar  baz" from 0 it is 3, from 3 it is 4, from 4 it is 9.
qsizetype nextWord(const QString& line, qsizetype column);

// The column where Ctrl+Left from column goes: back over blanks, then to the start of the word
// (or run of punctuation) before. In "foo.bar  baz" from 9 it is 4, from 4 it is 3.
qsizetype previousWord(const QString& line, qsizetype column);

// The word a double click at column selects, as [start, end): "bar" for any column inside it;
// empty (start == end) at the end of a line after a blank or punctuation.
std::pair<qsizetype, qsizetype> wordAt(const QString& line, qsizetype column);

}  // namespace memo_words
