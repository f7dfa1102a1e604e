/*
 * Runs the chunked lower-casing over small sizes exhaustively and compares each chunk with the
 * lower case of the whole text. Chunks records the visits so that their starts, owned ranges and
 * contents can be checked afterwards.
 */
#include "toolkit/folded_chunks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/test_text.h"

namespace {

struct Chunk {
  std::string folded;
  std::size_t start, owned;
};

// Each folded view is copied, because the next chunk overwrites the buffer it points into.
std::vector<Chunk> Chunks(std::string_view text, std::size_t reach, std::size_t starts) {
  std::vector<Chunk> chunks;
  ForEachFoldedChunk(
      text, reach,
      [&](std::string_view folded, std::size_t start, std::size_t owned) {
        chunks.push_back({std::string(folded), start, owned});
        return true;
      },
      starts);
  return chunks;
}

}  // namespace

TEST(ForEachFoldedChunk, OwnedStartsTileTheTextAndEachChunkReachesOnFolded) {
  const std::string text = T("АбВгДеЁжЗиЙкЛмНоПрСтУфХцЧшЩъЫьЭюЯ ABCdefGHI").str();
  const std::string lower = LowerCase(Text(text)).str();
  for (std::size_t n = 0; n <= text.size(); ++n) {
    for (std::size_t reach = 0; reach <= 5; ++reach) {
      for (std::size_t starts = 0; starts <= 9; ++starts) {
        // With n = 7, starts = 3 and reach = 2 the chunks start at 0, 3 and 6, own 3, 3 and 1
        // bytes, and hold 5, 4 and 1.
        const std::size_t step = std::max<std::size_t>({starts, reach, 1});
        std::size_t expectedStart = 0;
        for (const Chunk& c : Chunks(std::string_view(text).substr(0, n), reach, starts)) {
          ASSERT_EQ(c.start, expectedStart) << n << " " << reach << " " << starts;
          ASSERT_EQ(c.owned, std::min(step, n - c.start)) << n << " " << reach << " " << starts;
          ASSERT_EQ(c.folded, lower.substr(c.start, std::min(c.owned + reach, n - c.start)))
              << n << " " << reach << " " << starts << " at " << c.start;
          expectedStart += c.owned;
        }
        // Catches a missing tail; for n = 0 it holds because no chunk comes.
        ASSERT_EQ(expectedStart, n) << n << " " << reach << " " << starts;
      }
    }
  }
}

TEST(ForEachFoldedChunk, StopsWhenTheVisitSaysSo) {
  int visits = 0;
  ForEachFoldedChunk(
      "abcdefgh", 1,
      [&](std::string_view, std::size_t, std::size_t) {
        ++visits;
        return false;
      },
      2);
  // Eight bytes at two starts a chunk would otherwise make four visits.
  EXPECT_EQ(visits, 1);
}
