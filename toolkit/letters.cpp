// The letter operations look at a text as a multiset of bytes, so each is one pass over the text
// with a 256-entry table or count array; no byte is ever searched for twice.
#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "toolkit/byte_map.h"
#include "toolkit/byte_set.h"
#include "toolkit/byte_tally.h"
#include "toolkit/case_table.h"
#include "toolkit/large_string.h"
#include "toolkit/letter_tally.h"
#include "toolkit/vtext.h"

namespace lexomat {

namespace {

unsigned char Byte(char c) {
  return static_cast<unsigned char>(c);
}

// The small Latin letters in keyboard order; a byte is Latin when its lower case is one of them.
constexpr std::string_view kLatinLetters = "qwertyuiopasdfghjklzxcvbnm";

ByteTable BuildLatinTable() {
  ByteTable latin{};
  for (int b = 0; b < 256; ++b) {
    const char lower = case_table::ToLower(static_cast<char>(b));
    latin[b] = kLatinLetters.find(lower) != std::string_view::npos;
  }
  return latin;
}

// How often each byte of bytes occurs.
ByteCounts RawCounts(std::string_view bytes) {
  ByteCounts raw{};
  AddByteCounts(bytes, raw);
  return raw;
}

// The capitals of the Latin and the main Cyrillic alphabet, each 0x20 below its small letter.
struct CapitalBlock {
  int first, size;
};
constexpr CapitalBlock kCapitalBlocks[] = {{0x41, 26}, {0xC0, 32}};

// Whether every byte of block is the capital of the byte 0x20 above it.
bool FoldsAsABlock(CapitalBlock block) {
  for (int b = block.first; b < block.first + block.size; ++b) {
    if (case_table::kLower[b] != b + 0x20) return false;
  }
  return true;
}

// The letter pairs {capital, small} that the capital blocks do not fold.
struct LetterPairs {
  std::array<std::pair<unsigned char, unsigned char>, 256> pair;
  std::size_t count = 0;
  bool blocks = false;
};

LetterPairs BuildLetterPairs() {
  LetterPairs pairs;
  pairs.blocks = std::all_of(std::begin(kCapitalBlocks), std::end(kCapitalBlocks), FoldsAsABlock);
  const auto inBlock = [&](int b) {
    return pairs.blocks &&
           std::any_of(std::begin(kCapitalBlocks), std::end(kCapitalBlocks),
                       [b](CapitalBlock c) { return b >= c.first && b < c.first + c.size; });
  };
  for (int b = 0; b < 256; ++b) {
    const unsigned char small = case_table::kLower[b];
    if (small != b && !inBlock(b))
      pairs.pair[pairs.count++] = {static_cast<unsigned char>(b), small};
  }
  return pairs;
}

// Turns counts of bytes into those of their lower case: each small letter takes over its
// capital's count. No byte is both a capital and a small letter, so the pairs do not chain. The
// two alphabets' capitals are folded a block at a time, a loop the compiler makes vector code
// of, and the few other pairs one by one.
void Fold(ByteCounts& counts) {
  static const LetterPairs kPairs = BuildLetterPairs();
  if (kPairs.blocks) {
    for (const CapitalBlock block : kCapitalBlocks) {
      std::uint32_t* capital = counts.data() + block.first;
      std::uint32_t* small = capital + 0x20;
      for (int k = 0; k < block.size; ++k) {
        small[k] += capital[k];
        capital[k] = 0;
      }
    }
  }
  for (std::size_t k = 0; k < kPairs.count; ++k) {
    const auto [capital, small] = kPairs.pair[k];
    counts[small] += counts[capital];
    counts[capital] = 0;
  }
}

// How often each byte of text occurs once lower-cased.
ByteCounts LowerCaseCounts(const Text& text) {
  ByteCounts counts = RawCounts(text.view());
  Fold(counts);
  return counts;
}

// The byte values whose count is not zero, in bits: bit b & 63 of word b >> 6. The tests are
// made a byte each, a loop the compiler makes vector code of, and each eight of them are gathered
// into eight bits by one multiply.
std::array<std::uint64_t, 4> Present(const ByteCounts& counts) {
  std::array<std::uint8_t, 256> nonzero;
  for (int b = 0; b < 256; ++b) nonzero[b] = counts[b] != 0;
  std::array<std::uint64_t, 4> present{};
  for (int k = 0; k < 32; ++k) {
    std::uint64_t eight;
    std::memcpy(&eight, nonzero.data() + 8 * k, sizeof eight);
    if constexpr (std::endian::native == std::endian::big) eight = __builtin_bswap64(eight);
    present[k / 8] |= ((eight * 0x0102040810204080) >> 56) << (8 * (k % 8));
  }
  return present;
}

// count copies of each byte that occurs, in ascending order of the bytes' value as signed 8-bit
// numbers (0x80 … 0xFF, 0x00 … 0x7F), from out on to end. Only the values that occur are visited,
// a text holding a few dozen of the 256. A short run, the common case, is one fixed 32-byte store
// while there is room for it: the next runs overwrite what it wrote beyond itself, and no branch
// waits on the count.
void WriteRunsInSignedOrder(char* out, const char* end, const ByteCounts& counts) {
  constexpr std::size_t kShortRun = 32;
  const std::array<std::uint64_t, 4> present = Present(counts);
  for (int w : {2, 3, 0, 1}) {
    for (std::uint64_t bits = present[w]; bits != 0; bits &= bits - 1) {
      const auto b = static_cast<unsigned char>(64 * w + std::countr_zero(bits));
      const std::size_t n = counts[b];
      if (n <= kShortRun && static_cast<std::size_t>(end - out) >= kShortRun) {
        std::memset(out, b, kShortRun);
      } else {
        std::memset(out, b, n);
      }
      out += n;
    }
  }
}

// How many byte values a key table gives.
std::size_t DistinctValues(const std::array<unsigned char, 256>& key) {
  std::array<bool, 256> given{};
  for (unsigned char k : key) given[k] = true;
  return static_cast<std::size_t>(std::count(given.begin(), given.end(), true));
}

// The letters of a text of few distinct ones (lower-cased), each with its forms and how often it
// occurs.
struct FewLetters {
  LetterForms forms[kMaxTallied];
  std::uint64_t wanted[kMaxTallied];
  std::size_t n = 0;
};

// Whether text holds at most kMaxTallied distinct letters (lower-cased); if so, they go into
// letters with their counts. The next new letter is searched for on vectors among the bytes that
// do not fold to one already found, and the letters are then counted on vectors, so a long text
// costs two vector passes instead of a tally of every byte.
bool FindFewLetters(std::string_view text, FewLetters& letters) {
  ByteSet fresh = ByteSet::Every();
  for (std::size_t i = fresh.FirstNear(text, 0); i < text.size();
       i = fresh.FirstNear(text, i + 1)) {
    if (letters.n == kMaxTallied) return false;
    const unsigned char small = case_table::kLower[Byte(text[i])];
    const unsigned char capital = case_table::kUpper[small];
    letters.forms[letters.n++] = {small, capital};
    fresh.Remove(small);
    fresh.Remove(capital);
  }
  std::fill_n(letters.wanted, letters.n, 0);
  TallyLetters(text, letters.forms, letters.n, letters.wanted);
  return true;
}

// The text is counted a stretch at a time, the first stretches short, and a letter leaves the
// count as soon as the text has held it often enough: the answer is 1 once none is left, and 0
// once the rest of the text is too short to make up what is still missing.
Truth HoldsFewLetters(std::string_view text, FewLetters letters) {
  constexpr std::size_t kLongestStretch = std::size_t{1} << 16;
  std::uint64_t counts[kMaxTallied] = {};
  std::size_t stretch = 256;
  for (std::size_t at = 0;; at += stretch, stretch = std::min(2 * stretch, kLongestStretch)) {
    std::uint64_t missing = 0;
    for (std::size_t k = 0; k < letters.n;) {
      if (counts[k] < letters.wanted[k]) {
        missing += letters.wanted[k] - counts[k];
        ++k;
        continue;
      }
      --letters.n;
      letters.forms[k] = letters.forms[letters.n];
      letters.wanted[k] = letters.wanted[letters.n];
      counts[k] = counts[letters.n];
    }
    if (letters.n == 0) return 1;
    if (missing > text.size() - at) return 0;
    stretch = std::min(stretch, text.size() - at);
    TallyLetters(text.substr(at, stretch), letters.forms, letters.n, counts);
  }
}

// How many of the wanted bytes have does not hold.
std::uint64_t Missing(const ByteCounts& wanted, const ByteCounts& have) {
  std::uint64_t missing = 0;
  for (int b = 0; b < 256; ++b) missing += wanted[b] > have[b] ? wanted[b] - have[b] : 0;
  return missing;
}

// A text up to this long is tallied whole, the wanted letters with it.
constexpr std::size_t kFirstStretch = std::size_t{1} << 14;

// Whether text holds every byte of bukvy as often, case not counting: both are tallied in one
// loop into one balance, which keeps more increments in flight than two tallies, and folded
// once. A byte is missing where the balance reads negative.
Truth HoldsAllOf(std::string_view text, std::string_view bukvy) {
  ByteCounts balance{};
  AddByteBalance(text, bukvy, balance);
  Fold(balance);
  std::uint32_t negative = 0;
  for (std::uint32_t b : balance) negative |= b;
  return (negative >> 31) == 0 ? 1 : 0;
}

// The whole text tallied a stretch at a time, with the same answers as HoldsFewLetters: 1 once
// every byte is held as often as wanted, 0 once the rest of the text is too short to make up what
// is still missing. For a text longer than the first stretch.
Truth HoldsManyLetters(std::string_view text, const ByteCounts& wanted) {
  constexpr std::size_t kLongestStretch = std::size_t{1} << 18;
  ByteCounts raw = RawCounts(text.substr(0, kFirstStretch));
  for (std::size_t at = kFirstStretch, stretch = 2 * kFirstStretch;;
       at += stretch, stretch = std::min(2 * stretch, kLongestStretch)) {
    ByteCounts have = raw;
    Fold(have);
    const std::uint64_t missing = Missing(wanted, have);
    if (missing == 0) return 1;
    if (missing > text.size() - at) return 0;
    stretch = std::min(stretch, text.size() - at);
    AddByteCounts(text.substr(at, stretch), raw);
  }
}

}  // namespace

TruthResult vText::NaEnglishe(const Text& text) {
  return AnyHighByte(text.view()) ? 0 : 1;
}

TruthResult vText::NaRuss(const Text& text) {
  static const ByteSet kLatin(BuildLatinTable());
  return kLatin.AnyIn(text.view()) ? 0 : 1;
}

// Equal bytes cannot be told apart, so a counting sort over the 256 values, walked in signed
// order, gives exactly the exchange sort's result in linear time.
Text vText::Anagramma(const Text& text) {
  return Text(
      FilledString(text.view().size(), [&](char* out, std::size_t) { AnagrammaInto(text, out); }));
}

void vText::AnagrammaInto(const Text& text, char* out) {
  const ByteCounts counts = LowerCaseCounts(text);
  WriteRunsInSignedOrder(out, out + text.view().size(), counts);
}

// Keeping the first occurrence of each byte and dropping the later ones is what deleting every
// repetition one by one leaves, in one pass. fresh holds the byte values whose key has not been
// kept yet, and the text is searched on vectors for the next of them, as most of a long text is
// stale. A kept key k goes stale with the bytes that give it: k itself and, ignoring case, its
// capital. The walk ends early once every key it can meet has been kept. In running text a new
// key comes within a word or two of the last one until most are kept, so the next 32 bytes are
// looked at one by one before a search.
Text vText::BezPovtorov(const Text& text, Truth ignoreCase) {
  const std::array<unsigned char, 256>& key = ignoreCase ? case_table::kLower : kSameByte;
  const std::array<unsigned char, 256>& capital = ignoreCase ? case_table::kUpper : kSameByte;
  static const std::size_t kLowerCaseValues = DistinctValues(case_table::kLower);
  const std::size_t possible = ignoreCase ? kLowerCaseValues : 256;
  constexpr std::size_t kNearKey = 32;
  ByteSet fresh = ByteSet::Every();
  const std::string_view in = text.view();
  std::string unique;
  unique.reserve(possible);
  std::size_t i = fresh.FirstIn(in, 0);
  while (i < in.size() && unique.size() < possible) {
    const unsigned char k = key[Byte(in[i])];
    unique += static_cast<char>(k);
    fresh.Remove(k);
    fresh.Remove(capital[k]);
    i = fresh.FirstNear(in, i + 1, kNearKey);
  }
  return Text(std::move(unique));
}

// Matching the sorted letters against the sorted text succeeds exactly when no byte is wanted
// more often than the text holds it, so comparing counts gives the same answer. Only the letters
// that bukvy names are counted in the text when they are few; else the whole text is tallied.
TruthResult vText::EstLiBukvy(const Text& text, const Text& bukvy) {
  if (bukvy.empty()) return 1;
  if (bukvy.view().size() > text.view().size()) return 0;
  FewLetters few;
  if (FindFewLetters(bukvy.view(), few)) return HoldsFewLetters(text.view(), few);
  if (text.view().size() <= kFirstStretch) return HoldsAllOf(text.view(), bukvy.view());
  return HoldsManyLetters(text.view(), LowerCaseCounts(bukvy));
}

}  // namespace lexomat
