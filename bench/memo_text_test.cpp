#include "bench/memo_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using namespace lexomat;

namespace {

FileLines Lines(std::string_view bytes) {
  return FileLines(ByteBuffer(bytes));
}

// The offset of p in the text that plainText gives.
qsizetype OffsetOf(const MemoText& text, MemoPosition p) {
  // Each line before adds its length and one for its LF: {2, 1} in "ab\ncd\nef" is 3 + 3 + 1 = 7.
  qsizetype offset = p.column;
  for (std::size_t i = 0; i < p.line; ++i) offset += text.lineLength(i) + 1;
  return offset;
}

TEST(MemoText, ShowsTheFileLinesAsTheyStand) {
  MemoText text;
  EXPECT_EQ(text.lineCount(), 1u);
  EXPECT_EQ(text.plainText(), QString());
  // The escapes hold one byte a letter while the expected strings are UTF-8, so the conversion is
  // checked too.
  text.setFile(Lines("[4_0]\r\n?\xEA\xEE\xF2=\xEC\xFF\xF3|\r\n\r\nlast"));
  EXPECT_EQ(text.lineCount(), 4u);
  EXPECT_EQ(text.line(1), QString::fromUtf8("?кот=мяу|"));
  EXPECT_EQ(text.plainText(), QString::fromUtf8("[4_0]\n?кот=мяу|\n\nlast"));
  EXPECT_EQ(text.longestFileLine(), 1u);
  text.setFile(Lines(""));
  EXPECT_EQ(text.lineCount(), 1u);
  EXPECT_EQ(text.plainText(), QString());
}

TEST(MemoText, ReplacesAStretchByTextThatMayBreakLines) {
  struct Case {
    const char* label;
    MemoPosition from, to;
    const char* text;
    const char* result;
    MemoPosition after;
  };
  // Every row starts from three lines, "ab", "cd" and "ef".
  const Case cases[] = {
      {"typed in a line", {1, 1}, {1, 1}, "x", "ab\ncxd\nef", {1, 2}},
      {"a line broken", {1, 1}, {1, 1}, "\n", "ab\nc\nd\nef", {2, 0}},
      {"lines joined", {0, 2}, {1, 0}, "", "abcd\nef", {0, 2}},
      {"backwards", {2, 1}, {0, 1}, "-", "a-f", {0, 2}},
      {"across lines by lines", {0, 1}, {2, 1}, "1\n2\n3", "a1\n2\n3f", {2, 1}},
      {"everything", {0, 0}, {2, 2}, "", "", {0, 0}},
      {"at the end", {2, 2}, {2, 2}, "\n", "ab\ncd\nef\n", {3, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    MemoText text;
    text.setFile(Lines("ab\r\ncd\r\nef\r\n"));
    EXPECT_EQ(text.replace(c.from, c.to, QString::fromUtf8(c.text)), c.after);
    EXPECT_EQ(text.plainText(), QString::fromUtf8(c.result));
    // A new file drops every edit.
    text.setFile(Lines("ab\r\ncd"));
    EXPECT_EQ(text.plainText(), QString("ab\ncd"));
  }
}

// Random edits, each compared with the same replacement in one plain string.
TEST(MemoText, EditsAgreeWithAPlainString) {
  std::mt19937 random(20261222);
  const auto below = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  const QString pieces[] = {"", "x", "\n", "yz\n", "\n\n", QString::fromUtf8("ё\nж")};
  for (int round = 0; round < 200; ++round) {
    MemoText text;
    if (round % 3 == 0) {
      text.setText(QString::fromUtf8("Memo2"));
    } else {
      text.setFile(Lines(round % 3 == 1 ? "a\r\nbc\r\n\r\ndef" : ""));
    }
    QString plain = text.plainText();
    for (int step = 0; step < 30; ++step) {
      const MemoPosition from = text.clamped({below(text.lineCount()), qsizetype(below(5))});
      const MemoPosition to = text.clamped({below(text.lineCount()), qsizetype(below(5))});
      const QString piece = pieces[below(std::size(pieces))];
      const qsizetype a = OffsetOf(text, std::min(from, to));
      const qsizetype b = OffsetOf(text, std::max(from, to));
      ASSERT_EQ(text.text(from, to), plain.mid(a, b - a));
      ASSERT_EQ(text.offsetOf(from), OffsetOf(text, from));
      ASSERT_EQ(text.positionOf(text.offsetOf(to)), to);
      const QString before = plain;
      plain.replace(a, b - a, piece);
      MemoCut removed;
      const MemoPosition after = text.replace(from, to, MemoCut(piece), &removed);
      ASSERT_EQ(text.plainText(), plain);
      ASSERT_EQ(text.size(), plain.size());
      ASSERT_EQ(OffsetOf(text, after), a + piece.size());
      ASSERT_EQ(text.text(removed), before.mid(a, b - a));
      // Every fourth edit is taken back with what it removed, and made again.
      if (step % 4 == 3) {
        MemoCut again;
        text.replace(std::min(from, to), after, std::move(removed), &again);
        ASSERT_EQ(text.plainText(), before);
        text.replace(std::min(from, to), text.positionOf(b), std::move(again));
        ASSERT_EQ(text.plainText(), plain);
      }
      ASSERT_EQ(text.end(), text.clamped({SIZE_MAX, 1000}));
    }
  }
}

// A removal of many file lines keeps them as lines of the file, and puts them back whole.
TEST(MemoText, ALargeRemovalIsKeptAsFileLines) {
  std::string bytes;
  for (int i = 0; i < 5000; ++i) bytes += "?q" + std::to_string(i) + "=a|b|\r\n";
  MemoText text;
  text.setFile(Lines(bytes));
  const QString whole = text.plainText();
  MemoCut removed;
  const MemoPosition after = text.replace({2, 1}, {4990, 3}, MemoCut(), &removed);
  EXPECT_EQ(after, (MemoPosition{2, 1}));
  EXPECT_EQ(text.lineCount(), 5000u - 4988u);
  EXPECT_EQ(removed.lineCount(), 4989u);
  EXPECT_EQ(removed.singleLine(), nullptr);
  text.replace(after, after, std::move(removed));
  EXPECT_EQ(text.plainText(), whole);
  EXPECT_EQ(text.offsetOf({4999, 0}), whole.lastIndexOf('\n', -2) + 1);
}

}  // namespace
