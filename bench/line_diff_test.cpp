// The bounded difference of two lists of lines: its hunks, applied in order, give the new list
// exactly, and it gives up when more lines differ than it may look for.
#include "bench/line_diff.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "bench/file_lines.h"

namespace {

// Every line gets its LF, the last too, so the list has as many lines as the vector; the tests
// pass the vectors' sizes as the ends of the stretches.
FileLines linesOf(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\n";
  return FileLines(ByteBuffer(bytes));
}

// older with the hunks applied in order, as the memo applies them.
std::vector<std::string> applied(std::vector<std::string> older,
                                 const std::vector<std::string>& newer,
                                 const std::vector<LineHunk>& hunks) {
  for (const LineHunk& h : hunks) {
    // The hunks before have already made the front equal to newer, so the old lines now start at
    // newFrom, not oldFrom. In the moved line test the second hunk has oldFrom 10000 but goes in
    // at 9999, as the first took one line out.
    older.erase(older.begin() + h.newFrom, older.begin() + h.newFrom + (h.oldTo - h.oldFrom));
    older.insert(older.begin() + h.newFrom, newer.begin() + h.newFrom, newer.begin() + h.newTo);
  }
  return older;
}

TEST(SmallDiff, MovedLineIsOneOutAndOneIn) {
  std::vector<std::string> older;
  for (int i = 0; i < 10000; ++i) older.push_back("?q" + std::to_string(i) + "=a|");
  std::vector<std::string> newer = older;
  newer.erase(newer.begin() + 10);
  newer.push_back("?w10=a|");
  const auto hunks = smallDiff(linesOf(older), linesOf(newer), 5, older.size(), newer.size(), 4);
  ASSERT_TRUE(hunks);
  ASSERT_EQ(hunks->size(), 2u);
  EXPECT_EQ((*hunks)[0].oldFrom, 10u);
  EXPECT_EQ((*hunks)[0].oldTo, 11u);
  EXPECT_EQ((*hunks)[1].newFrom, newer.size() - 1);
  EXPECT_EQ(applied(older, newer, *hunks), newer);
}

TEST(SmallDiff, RandomEditsWithinTheBoundAreFoundExactly) {
  std::mt19937 random(7);
  for (int round = 0; round < 2000; ++round) {
    std::vector<std::string> older;
    const int size = static_cast<int>(random() % 40);
    // Just three different lines, so equal ones abound and there are many ways to match them up.
    // An inserted line may also be "d", which older never has.
    for (int i = 0; i < size; ++i)
      older.push_back(std::string(1, static_cast<char>('a' + random() % 3)));
    std::vector<std::string> newer = older;
    // At most 5 edits of one line each, so a difference within the bound of 8 must exist and an
    // empty result is a failure.
    const int edits = static_cast<int>(random() % 6);
    for (int e = 0; e < edits; ++e) {
      if (!newer.empty() && random() % 2)
        newer.erase(newer.begin() + random() % newer.size());
      else
        newer.insert(newer.begin() + random() % (newer.size() + 1),
                     std::string(1, 'a' + random() % 4));
    }
    const auto hunks = smallDiff(linesOf(older), linesOf(newer), 0, older.size(), newer.size(), 8);
    ASSERT_TRUE(hunks) << "round " << round;
    EXPECT_EQ(applied(older, newer, *hunks), newer) << "round " << round;
  }
}

TEST(SmallDiff, GivesUpPastTheBound) {
  const std::vector<std::string> older = {"a", "b", "c", "d"};
  const std::vector<std::string> newer = {"w", "x", "y", "z"};
  // With no line in common, all 4 go out and 4 come in, 8 edits: a bound of 7 is one short and 8
  // just enough.
  EXPECT_FALSE(smallDiff(linesOf(older), linesOf(newer), 0, 4, 4, 7));
  EXPECT_TRUE(smallDiff(linesOf(older), linesOf(newer), 0, 4, 4, 8));
}

}  // namespace
