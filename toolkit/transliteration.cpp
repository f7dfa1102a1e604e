// Transliter: Russian letters written with 7-bit look-alikes, appended to the caller's fixed
// buffer. The table is a 256-entry array of spellings built at compile time; every byte that is
// not one of the 66 Russian letters spells itself.
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "toolkit/vtext.h"

namespace {

// One Russian letter pair, its Windows-1251 bytes and the look-alikes of each case.
struct LetterRow {
  unsigned char capital, small;
  std::string_view capitalSpelling, smallSpelling;
};

constexpr LetterRow kRows[] = {
    {0xC0, 0xE0, "A", "a"},      // А а
    {0xC1, 0xE1, "6", "6"},      // Б б
    {0xC2, 0xE2, "B", "B"},      // В в
    {0xC3, 0xE3, "r", "r"},      // Г г
    {0xC4, 0xE4, "D", "D"},      // Д д
    {0xC5, 0xE5, "E", "e"},      // Е е
    {0xA8, 0xB8, "E'", "e'"},    // Ё ё
    {0xC6, 0xE6, ">|<", ">|<"},  // Ж ж
    {0xC7, 0xE7, "3", "3"},      // З з
    {0xC8, 0xE8, "u", "u"},      // И и
    {0xC9, 0xE9, "u'", "u'"},    // Й й
    {0xCA, 0xEA, "K", "k"},      // К к
    {0xCB, 0xEB, "/|", "/|"},    // Л л
    {0xCC, 0xEC, "M", "M"},      // М м
    {0xCD, 0xED, "H", "H"},      // Н н
    {0xCE, 0xEE, "O", "o"},      // О о
    {0xCF, 0xEF, "n", "n"},      // П п
    {0xD0, 0xF0, "P", "p"},      // Р р
    {0xD1, 0xF1, "C", "c"},      // С с
    {0xD2, 0xF2, "T", "T"},      // Т т
    {0xD3, 0xF3, "y", "y"},      // У у
    {0xD4, 0xF4, "cp", "cp"},    // Ф ф
    {0xD5, 0xF5, "X", "x"},      // Х х
    {0xD6, 0xF6, "U,", "u,"},    // Ц ц
    {0xD7, 0xF7, "4", "4"},      // Ч ч
    {0xD8, 0xF8, "W", "w"},      // Ш ш
    {0xD9, 0xF9, "W,", "w,"},    // Щ щ
    {0xDA, 0xFA, "'b", "'b"},    // Ъ ъ
    {0xDB, 0xFB, "bl", "bl"},    // Ы ы  (small L)
    {0xDC, 0xFC, "b", "b"},      // Ь ь
    {0xDD, 0xFD, "-)", "-)"},    // Э э
    {0xDE, 0xFE, "IO", "lo"},    // Ю ю  (capital I O; small L o)
    {0xDF, 0xFF, "R", "R"},      // Я я
};

// The output of one source byte: one to three characters.
struct Spelling {
  std::array<char, 3> chars{};
  std::uint8_t size = 0;
};

constexpr Spelling Spell(std::string_view s) {
  Spelling spelling;
  for (char c : s) spelling.chars[spelling.size++] = c;
  return spelling;
}

constexpr std::array<Spelling, 256> BuildSpellings() {
  std::array<Spelling, 256> table{};
  for (int b = 0; b < 256; ++b) table[b] = Spelling{{static_cast<char>(b)}, 1};
  for (const LetterRow& row : kRows) {
    table[row.capital] = Spell(row.capitalSpelling);
    table[row.small] = Spell(row.smallSpelling);
  }
  return table;
}

constexpr std::array<Spelling, 256> kSpellings = BuildSpellings();

static_assert(sizeof(Spelling) == 4);

// Characters the buffer holds in front of its terminating zero.
constexpr std::size_t kCapacity = kTransliterBufferSize - 1;

}  // namespace

// A buffer without any zero holds no string; it is taken as full, and its last byte becomes the
// terminating zero so that the caller reads a string of 254 characters afterwards.
// Every spelling is written as one fixed four-byte store into a staging array a little larger
// than the buffer, advancing by its real size; only the output is then copied into the buffer,
// so the bytes behind its new terminating zero stay as they were.
void vText::Transliter(const char* src, TransliterBuffer& buffer) {
  const void* zero = std::memchr(buffer.data(), 0, buffer.size());
  const std::size_t old = zero ? static_cast<const char*>(zero) - buffer.data() : kCapacity;
  std::array<char, kCapacity + sizeof(Spelling)> staged;
  std::size_t used = old;
  for (; src != nullptr && *src != 0; ++src) {
    const Spelling& spelling = kSpellings[static_cast<unsigned char>(*src)];
    if (used + spelling.size > kCapacity) break;
    std::memcpy(staged.data() + used, &spelling, sizeof(Spelling));
    used += spelling.size;
  }
  std::memcpy(buffer.data() + old, staged.data() + old, used - old);
  buffer[used] = 0;
}
