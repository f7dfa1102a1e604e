// What the layout repair's compiled word data holds and how words are keyed in it; shared by the
// build step that writes the data from the dictionaries and by the library that reads it.
//
// The data is one block: a header, then for each language a hash table of word tags, then for
// each language a table of letter-trigram log-probabilities, then for each language a hash
// table of how often words are used (counted in chat-like text, see scripts/chat-corpus), then for
// each language a filter of the tags of both its tables (see FilterKey). Words are
// folded before they are keyed: lower case, and «ё» as «е», since chat text rarely writes «ё».
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace lexomat {

namespace layout_words {

enum class Language : std::uint8_t { kRussian = 0, kEnglish = 1 };

// How a folded word stands in a dictionary: written in lower case somewhere, only with a
// capital (a name), or only in capitals (an abbreviation). kNone: not there.
enum class Form : std::uint8_t { kNone = 0, kLower = 1, kCapitalized = 2, kAllCaps = 3 };

// The block's header; the tables follow it in the order named, each 64-byte aligned.
struct Header {
  char magic[8];                   // "LXLAYOUT"
  std::uint32_t version;           // kVersion
  std::uint32_t slot_bits[2];      // log2 of each language's slot count
  std::uint32_t table_offset[2];   // offsets of the two hash tables (uint32 slots)
  std::uint32_t model_offset[2];   // offsets of the two trigram tables (float, symbols^3)
  std::uint32_t count_bits[2];     // log2 of each language's count slots
  std::uint32_t count_offset[2];   // offsets of the two count tables (uint64 slots)
  std::uint32_t count_total[2];    // the words counted in each language
  std::uint32_t filter_bits[2];    // log2 of each language's filter words
  std::uint32_t filter_offset[2];  // offsets of the two filters (uint64 words)
  std::uint32_t size;              // bytes in the block
};
inline constexpr std::uint32_t kVersion = 4;

// Letters of the statistics: symbol 0 is the word's edge, then the language's letters.
// Russian: а–я (ё folded to е), 32 letters. English: a–z and the apostrophe, 27.
inline constexpr int kSymbols[2] = {33, 28};

// The symbol of a folded byte in the language, -1 for a byte that is no letter of it.
constexpr int Symbol(Language language, unsigned char b) {
  if (language == Language::kRussian) return b >= 0xE0 ? b - 0xE0 + 1 : -1;
  if (b >= 'a' && b <= 'z') return b - 'a' + 1;
  return b == '\'' ? 27 : -1;
}

// Folding of one byte: Latin and Russian capitals to small letters, «ё» and «Ё» to «е», «’» to
// «'»; everything else as it is.
constexpr std::array<unsigned char, 256> BuildFold() {
  std::array<unsigned char, 256> fold{};
  for (int b = 0; b < 256; ++b) fold[b] = static_cast<unsigned char>(b);
  for (int b = 'A'; b <= 'Z'; ++b) fold[b] = static_cast<unsigned char>(b + 32);
  for (int b = 0xC0; b <= 0xDF; ++b) fold[b] = static_cast<unsigned char>(b + 32);
  fold[0xA8] = fold[0xB8] = 0xE5;
  fold[0x92] = '\'';  // the typographic apostrophe, as in «don’t»
  return fold;
}
inline constexpr std::array<unsigned char, 256> kFold = BuildFold();
// The same folding as arithmetic, which a compiler turns into vector code over many bytes.
constexpr unsigned char FoldByte(unsigned char b) {
  const bool capital =
      static_cast<unsigned char>(b - 'A') < 26 || static_cast<unsigned char>(b - 0xC0) < 32;
  const unsigned char folded = static_cast<unsigned char>(b + (capital ? 32 : 0));
  return b == 0xA8 || b == 0xB8 ? 0xE5 : b == 0x92 ? '\'' : folded;
}

// The size bytes at p (fewer than 8) as one little-endian number, in a few loads that may
// overlap instead of a loop over the bytes.
inline std::uint64_t Tail(const char* p, std::size_t size) {
  auto byte = [&](std::size_t k) { return std::uint64_t{static_cast<unsigned char>(p[k])}; };
  if (size >= 4) {
    std::uint32_t low, high;
    std::memcpy(&low, p, 4);
    std::memcpy(&high, p + size - 4, 4);
    return low | std::uint64_t{high} << (8 * (size - 4));
  }
  if (size == 0) return 0;
  return byte(0) | byte(size / 2) << (8 * (size / 2)) | byte(size - 1) << (8 * (size - 1));
}

// A 64-bit hash of a folded word: eight bytes at a time, each step a multiply, then a finalizer
// that spreads the result over all bits.
inline std::uint64_t Hash(std::string_view folded) {
  constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
  std::uint64_t h = folded.size() * kMultiplier;
  std::size_t i = 0;
  for (; i + 8 <= folded.size(); i += 8) {
    std::uint64_t chunk;
    std::memcpy(&chunk, folded.data() + i, 8);
    h = (h ^ chunk) * kMultiplier;
    h ^= h >> 29;
  }
  h = (h ^ Tail(folded.data() + i, folded.size() - i)) * kMultiplier;
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ull;
  h ^= h >> 33;
  return h;
}

// A word's slot holds its tag: 30 bits of its hash and its Form in the low two bits, so an
// empty slot (0) never equals a word's. The first slot tried is given by the hash's top bits,
// then the next ones in turn.
constexpr std::uint32_t Tag(std::uint64_t hash) {
  return static_cast<std::uint32_t>(hash) & ~3u;
}
constexpr std::uint32_t FirstSlot(std::uint64_t hash, std::uint32_t slot_bits) {
  return static_cast<std::uint32_t>(hash >> (64 - slot_bits));
}

// A word's count slot: its tag and its Form in the dictionary above, its count (at least 1, so
// that no word's slot is 0) below; probed from FirstSlot as the word table is.
constexpr std::uint64_t CountSlot(std::uint64_t hash, Form form, std::uint32_t count) {
  return std::uint64_t{Tag(hash) | static_cast<std::uint32_t>(form)} << 32 | count;
}

// In front of each language's two tables stands a filter small enough to stay in cache: most
// words looked up are in neither (the other layout's reading of a word), and the large table's
// miss was a fifth of the repair's time. Every tag of either table sets four bits of one 64-bit
// filter word, chosen by the tag alone, so a tag whose bits are not all set is in no slot: the
// filter never turns a word away.
constexpr std::uint64_t FilterKey(std::uint32_t tag) {
  std::uint64_t x = (tag | std::uint64_t{tag} << 32) * 0x9E3779B97F4A7C15ull;
  x ^= x >> 32;
  x *= 0xD6E8FEB86659FD93ull;
  x ^= x >> 32;
  return x;
}
constexpr std::uint32_t FilterWord(std::uint64_t key, std::uint32_t filter_bits) {
  return static_cast<std::uint32_t>(key >> (64 - filter_bits));
}
constexpr std::uint64_t FilterBits(std::uint64_t key) {
  return std::uint64_t{1} << (key & 63) | std::uint64_t{1} << (key >> 6 & 63) |
         std::uint64_t{1} << (key >> 12 & 63) | std::uint64_t{1} << (key >> 18 & 63);
}
// Filter words of 64 bits enough for at least this many bits a word: about 1% of absent words
// then pass on to the table (the Russian filter is 2 MiB, the table 8).
inline constexpr std::uint32_t kFilterBitsPerWord = 8;

// The look-ups of the tables above, shared by the library and the tests of the data the build
// step writes. Whether the filter of 2^filter_bits words may hold tag:
inline bool FilterPasses(const std::uint64_t* filter, std::uint32_t filter_bits,
                         std::uint32_t tag) {
  const std::uint64_t key = FilterKey(tag);
  const std::uint64_t bits = FilterBits(key);
  return (filter[FilterWord(key, filter_bits)] & bits) == bits;
}
// The Form of the word whose hash this is in a word table of 2^slot_bits slots; kNone when absent.
inline Form FormIn(const std::uint32_t* slots, std::uint32_t slot_bits, std::uint64_t hash) {
  const std::uint32_t tag = Tag(hash), mask = (1u << slot_bits) - 1;
  for (std::uint32_t slot = FirstSlot(hash, slot_bits);; slot = (slot + 1) & mask) {
    const std::uint32_t entry = slots[slot];
    if (entry == 0) return Form::kNone;
    if ((entry & ~3u) == tag) return static_cast<Form>(entry & 3u);
  }
}
// The count slot (CountSlot) of the word whose hash this is in a count table of 2^count_bits
// slots; 0 when it was not counted.
inline std::uint64_t CountSlotIn(const std::uint64_t* counts, std::uint32_t count_bits,
                                 std::uint64_t hash) {
  const std::uint32_t tag = Tag(hash), mask = (1u << count_bits) - 1;
  for (std::uint32_t slot = FirstSlot(hash, count_bits);; slot = (slot + 1) & mask) {
    const std::uint64_t entry = counts[slot];
    if (entry == 0 || (static_cast<std::uint32_t>(entry >> 32) & ~3u) == tag) return entry;
  }
}

}  // namespace layout_words

}  // namespace lexomat
