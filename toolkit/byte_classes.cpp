#include "toolkit/byte_classes.h"

#include <vector>

#include "toolkit/byte_class_covers.h"

namespace lexomat {

namespace {

using Table = std::array<unsigned char, 256>;

// A set of rows by a set of columns (bit r, bit c) over which the table adds change to every byte.
struct Rectangle {
  std::uint16_t rows = 0, columns = 0;
  std::uint8_t change = 0;
};

std::uint8_t Change(const Table& table, int row, int column) {
  const int x = 16 * row + column;
  return static_cast<std::uint8_t>(table[x] - x);
}

// The changed bytes cut into rectangles along one axis: in each line (a row, or a column when
// byRows is false) the bytes of one change are one piece, and lines whose pieces of a change are
// the same are joined into one rectangle. The pieces never overlap.
std::vector<Rectangle> RectanglesAlong(const Table& table, bool byRows) {
  std::vector<Rectangle> rectangles;
  for (int line = 0; line < 16; ++line) {
    std::uint16_t done = 0;
    for (int at = 0; at < 16; ++at) {
      const std::uint8_t change = byRows ? Change(table, line, at) : Change(table, at, line);
      if (change == 0 || (done & (1u << at))) continue;
      std::uint16_t piece = 0;
      for (int other = at; other < 16; ++other) {
        const std::uint8_t c = byRows ? Change(table, line, other) : Change(table, other, line);
        if (c == change) piece |= static_cast<std::uint16_t>(1u << other);
      }
      done |= piece;
      const auto lineBit = static_cast<std::uint16_t>(1u << line);
      bool joined = false;
      for (Rectangle& r : rectangles) {
        const std::uint16_t across = byRows ? r.columns : r.rows;
        if (r.change != change || across != piece) continue;
        (byRows ? r.rows : r.columns) |= lineBit;
        joined = true;
        break;
      }
      if (!joined) {
        rectangles.push_back(byRows ? Rectangle{lineBit, piece, change}
                                    : Rectangle{piece, lineBit, change});
      }
      if (rectangles.size() > 8) return rectangles;
    }
  }
  return rectangles;
}

// Each rectangle takes a class bit of its own, bit 3 last, so that up to seven leave it unused.
// As the rectangles never overlap, a byte has one bit at most, and bit 7 meets no low bit.
ByteClasses OneBitEach(const std::vector<Rectangle>& rectangles) {
  constexpr int kBitOrder[8] = {0, 1, 2, 4, 5, 6, 7, 3};
  ByteClasses classes;
  for (std::size_t k = 0; k < rectangles.size(); ++k) {
    const auto bit = static_cast<std::uint8_t>(1u << kBitOrder[k]);
    for (int i = 0; i < 16; ++i) {
      if (rectangles[k].rows & (1u << i)) classes.rowClass[i] |= bit;
      if (rectangles[k].columns & (1u << i)) classes.columnClass[i] |= bit;
    }
    if (bit < 16) {
      classes.lowChange[bit] = rectangles[k].change;
    } else {
      classes.highChange[bit >> 4] = rectangles[k].change;
    }
  }
  return classes;
}

}  // namespace

bool ClassesMapLike(const ByteClasses& classes, const Table& table) {
  for (int x = 0; x < 256; ++x) {
    if (ClassMapped(classes, static_cast<std::uint8_t>(x)) != table[x]) return false;
  }
  return true;
}

// Bit 3 is unused when no row and no column share it; the high bytes stay when the table keeps
// them and class 0, which a masked-off column gives, changes nothing.
ByteClasses WithFormNoted(ByteClasses classes, const Table& table) {
  std::uint8_t rows = 0, columns = 0;
  for (int i = 0; i < 16; ++i) {
    rows |= classes.rowClass[i];
    columns |= classes.columnClass[i];
  }
  classes.bitThreeUnused = (rows & columns & 0x08) == 0;
  const std::uint8_t low = classes.lowChange[0], high = classes.highChange[0];
  bool stay = (classes.xorChanges ? low ^ high : (low + high) & 0xFF) == 0;
  for (int x = 0x80; x < 256 && stay; ++x) stay = table[x] == x;
  classes.highBytesStay = stay;
  return classes;
}

bool QuickClassesMapLike(const QuickClasses& quick, const Table& table) {
  for (int x = 0; x < 256; ++x) {
    const std::uint8_t cls = quick.rowClass[x >> 4] & quick.columnClass[x & 15];
    if (cls & 0xF0) continue;
    const std::uint8_t change = quick.lowChange[cls];
    const auto mapped = static_cast<std::uint8_t>(quick.xorChanges ? x ^ change : x + change);
    if (mapped != table[x]) return false;
  }
  return true;
}

std::optional<QuickClasses> QuickClassesOf(const Table& table, const ByteClasses& classes) {
  for (const QuickClasses& quick : kQuickClassCovers) {
    if (quick.xorChanges == classes.xorChanges && QuickClassesMapLike(quick, table)) return quick;
  }
  return std::nullopt;
}

std::optional<ByteClasses> ClassesOf(const Table& table) {
  for (const ByteClasses& searched : kSearchedClassCovers) {
    if (ClassesMapLike(searched, table)) return WithFormNoted(searched, table);
  }
  std::vector<Rectangle> rectangles = RectanglesAlong(table, true);
  std::vector<Rectangle> columnwise = RectanglesAlong(table, false);
  if (columnwise.size() < rectangles.size()) rectangles = std::move(columnwise);
  if (rectangles.size() > 8) return std::nullopt;
  return WithFormNoted(OneBitEach(rectangles), table);
}

}  // namespace lexomat
