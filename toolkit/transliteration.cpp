// Transliter: Russian letters written with 7-bit look-alikes, appended to the caller's fixed
// buffer. The table is a 256-entry array of spellings built at compile time; every byte that is
// not one of the 66 Russian letters spells itself.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "toolkit/simd_target.h"
#include "toolkit/transliteration_vbmi.h"
#include "toolkit/vtext.h"

namespace lexomat {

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

// The output of one source byte, one to three characters, packed in a 32-bit word: the
// characters in the low bytes, in memory order when the word is stored on a little-endian
// machine, and their number in the top byte.
using Spelling = std::uint32_t;
static_assert(std::endian::native == std::endian::little);

constexpr Spelling Spell(std::string_view s) {
  Spelling spelling = static_cast<Spelling>(s.size()) << 24;
  for (std::size_t i = 0; i < s.size(); ++i) {
    spelling |= static_cast<Spelling>(static_cast<unsigned char>(s[i])) << (8 * i);
  }
  return spelling;
}

constexpr std::size_t SizeOf(Spelling spelling) {
  return spelling >> 24;
}

constexpr std::array<Spelling, 256> BuildSpellings() {
  std::array<Spelling, 256> table{};
  for (int b = 0; b < 256; ++b) table[b] = (Spelling{1} << 24) | static_cast<Spelling>(b);
  for (const LetterRow& row : kRows) {
    table[row.capital] = Spell(row.capitalSpelling);
    table[row.small] = Spell(row.smallSpelling);
  }
  return table;
}

constexpr std::array<Spelling, 256> kSpellings = BuildSpellings();

constexpr HighSpellings BuildHighSpellings() {
  HighSpellings high{};
  for (int b = 0x80; b < 0x100; ++b) {
    for (std::size_t k = 0; k < SizeOf(kSpellings[b]); ++k) {
      high.characters[k][b - 0x80] = static_cast<std::uint8_t>(kSpellings[b] >> (8 * k));
    }
  }
  return high;
}

constexpr HighSpellings kHighSpellings = BuildHighSpellings();

// Characters the buffer holds in front of its terminating zero.
constexpr std::size_t kCapacity = kTransliterBufferSize - 1;

// Appends the spellings of src[0 .. n) to out at used, while the next one fits in front of the
// terminating zero: every spelling is written as one fixed four-byte store, advancing by its real
// size, so up to three bytes behind the output are overwritten (never beyond the buffer: the
// last byte stays for the zero). While twelve more characters fit whatever comes, four bytes go
// per step without a test of the room, their offsets summed apart from the running end so that
// only one addition per step waits on the last; the rest goes byte by byte, tested.
std::size_t Spell(const char* src, std::size_t n, char* out, std::size_t used) {
  auto at = [&](std::size_t i) { return kSpellings[static_cast<unsigned char>(src[i])]; };
  auto put = [&](char* to, Spelling spelling) { std::memcpy(to, &spelling, sizeof(Spelling)); };
  std::size_t i = 0;
  // Runs of steps that fit whatever comes, so that a step tests only its count.
  for (std::size_t steps; (steps = std::min((n - i) / 4, (kCapacity - used) / 12)) > 0;) {
    char* to = out + used;
    for (const std::size_t end = i + 4 * steps; i < end; i += 4) {
      const Spelling a = at(i), b = at(i + 1), c = at(i + 2), d = at(i + 3);
      const std::size_t ab = SizeOf(a) + SizeOf(b), abc = ab + SizeOf(c);
      put(to, a);
      put(to + SizeOf(a), b);
      put(to + ab, c);
      put(to + abc, d);
      to += abc + SizeOf(d);
    }
    used = static_cast<std::size_t>(to - out);
  }
  for (; i < n; ++i) {
    const Spelling spelling = at(i);
    if (used + SizeOf(spelling) > kCapacity) break;
    if (used + sizeof(Spelling) <= kCapacity + 1) {
      put(out + used, spelling);
    } else {
      std::memcpy(out + used, &spelling, SizeOf(spelling));
    }
    used += SizeOf(spelling);
  }
  return used;
}

// The spellings of src[0 .. n) on the vector steps, the rest one by one, each written exactly:
// nothing behind the new end is touched.
std::size_t SpellOnVectors(const char* src, std::size_t n, char* out, std::size_t used) {
  const SpellProgress done = VbmiSpell(kHighSpellings, src, n, out, used, kCapacity);
  used = done.written;
  for (std::size_t i = done.read; i < n; ++i) {
    const Spelling spelling = kSpellings[static_cast<unsigned char>(src[i])];
    if (used + SizeOf(spelling) > kCapacity) break;
    std::memcpy(out + used, &spelling, SizeOf(spelling));
    used += SizeOf(spelling);
  }
  return used;
}

}  // namespace

// A buffer without any zero holds no string; it is taken as full, and its last byte becomes the
// terminating zero so that the caller reads a string of 254 characters afterwards. Every source
// byte spells at least one character, so no more of src is read than the room left. The bytes
// behind the old string are kept beforehand, and those that the wide stores overwrote behind the
// new terminating zero are put back, so that they stay as they were; the vector steps write no
// byte behind their end, so they need no copy.
void vText::Transliter(const char* src, TransliterBuffer& buffer) {
  // An empty buffer, as the bench passes, needs no search for its zero.
  const std::size_t found = buffer[0] == 0 ? 0 : strnlen(buffer.data(), buffer.size());
  const std::size_t old = found < buffer.size() ? found : kCapacity;
  const std::size_t n = src == nullptr ? 0 : strnlen(src, kCapacity - old);
  if (VbmiChosen()) {
    buffer[SpellOnVectors(src, n, buffer.data(), old)] = 0;
    return;
  }
  const TransliterBuffer kept = buffer;
  const std::size_t used = Spell(src, n, buffer.data(), old);
  buffer[used] = 0;
  const std::size_t behind = std::min(buffer.size(), used + sizeof(Spelling));
  std::memcpy(buffer.data() + used + 1, kept.data() + used + 1, behind - used - 1);
}

}  // namespace lexomat
