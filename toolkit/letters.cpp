// The letter operations look at a text as a multiset of bytes, so each is one pass over the text
// with a 256-entry table or count array; no byte is ever searched for twice.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "toolkit/byte_map.h"
#include "toolkit/byte_set.h"
#include "toolkit/case_table.h"
#include "toolkit/large_string.h"
#include "toolkit/vtext.h"

namespace {

using ByteCounts = std::array<std::size_t, 256>;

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

// How often each byte of text occurs: eight bytes from each 64-bit load go into eight
// interleaved tallies, so that runs of one byte do not wait on each other's increments. The
// tallies are 16-bit, so that all eight take an eighth of the first-level cache, and are added up
// every 256 KiB, before one of them can overflow.
std::array<std::size_t, 256> RawCounts(std::string_view bytes) {
  constexpr std::size_t kChunk = std::size_t{1} << 18;  // 32768 increments of a tally at most
  std::array<std::size_t, 256> raw{};
  for (std::size_t start = 0; start < bytes.size(); start += kChunk) {
    const std::size_t end = std::min(bytes.size(), start + kChunk);
    std::array<std::array<std::uint16_t, 256>, 8> t{};
    std::size_t i = start;
    for (; i + 8 <= end; i += 8) {
      std::uint64_t w;
      std::memcpy(&w, bytes.data() + i, 8);
      ++t[0][w & 0xFF];
      ++t[1][(w >> 8) & 0xFF];
      ++t[2][(w >> 16) & 0xFF];
      ++t[3][(w >> 24) & 0xFF];
      ++t[4][(w >> 32) & 0xFF];
      ++t[5][(w >> 40) & 0xFF];
      ++t[6][(w >> 48) & 0xFF];
      ++t[7][w >> 56];
    }
    for (; i < end; ++i) ++t[0][Byte(bytes[i])];
    for (int b = 0; b < 256; ++b) {
      raw[b] += std::size_t{t[0][b]} + t[1][b] + t[2][b] + t[3][b] + t[4][b] + t[5][b] + t[6][b] +
                t[7][b];
    }
  }
  return raw;
}

// The same for a short text, counted into one tally, since clearing and adding up eight would
// take longer than its increments wait for each other.
std::array<std::size_t, 256> ShortRawCounts(std::string_view bytes) {
  std::array<std::size_t, 256> raw{};
  for (char c : bytes) ++raw[Byte(c)];
  return raw;
}

// The letter pairs {capital, small}.
struct LetterPairs {
  std::array<std::pair<unsigned char, unsigned char>, 256> pair;
  std::size_t count = 0;
};

LetterPairs BuildLetterPairs() {
  LetterPairs pairs;
  for (int b = 0; b < 256; ++b) {
    const unsigned char small = case_table::kLower[b];
    if (small != b) pairs.pair[pairs.count++] = {static_cast<unsigned char>(b), small};
  }
  return pairs;
}

// How often each byte of text occurs once lower-cased: each small letter takes over its
// capital's count. No byte is both a capital and a small letter, so the pairs do not chain.
ByteCounts LowerCaseCounts(const Text& text) {
  static const LetterPairs kPairs = BuildLetterPairs();
  constexpr std::size_t kShort = 2048;
  const std::string_view bytes = text.view();
  ByteCounts counts = bytes.size() < kShort ? ShortRawCounts(bytes) : RawCounts(bytes);
  for (std::size_t k = 0; k < kPairs.count; ++k) {
    const auto [capital, small] = kPairs.pair[k];
    counts[small] += counts[capital];
    counts[capital] = 0;
  }
  return counts;
}

// Appends count copies of each byte, in the given order, through a block on the stack: the
// result is written once and a short text costs one append rather than one per byte value.
void AppendRuns(std::string& out, const std::array<unsigned char, 256>& order,
                const ByteCounts& counts) {
  constexpr std::size_t kBlock = 4096;
  char block[kBlock];
  std::size_t used = 0;
  for (unsigned char b : order) {
    for (std::size_t left = counts[b]; left > 0;) {
      const std::size_t n = std::min(left, kBlock - used);
      std::memset(block + used, b, n);
      used += n;
      left -= n;
      if (used == kBlock) {
        out.append(block, used);
        used = 0;
      }
    }
  }
  out.append(block, used);
}

// The bytes in ascending order of their value as signed 8-bit numbers: 0x80 … 0xFF, 0x00 … 0x7F.
constexpr std::array<unsigned char, 256> BuildSignedOrder() {
  std::array<unsigned char, 256> order{};
  for (int i = 0; i < 256; ++i) order[i] = static_cast<unsigned char>(i + 128);
  return order;
}
constexpr std::array<unsigned char, 256> kSignedOrder = BuildSignedOrder();

// How many byte values a key table gives.
std::size_t DistinctValues(const std::array<unsigned char, 256>& key) {
  std::array<bool, 256> given{};
  for (unsigned char k : key) given[k] = true;
  return static_cast<std::size_t>(std::count(given.begin(), given.end(), true));
}

}  // namespace

Truth vText::NaEnglishe(const Text& text) {
  return AnyHighByte(text.view()) ? 0 : 1;
}

Truth vText::NaRuss(const Text& text) {
  static const ByteSet kLatin(BuildLatinTable());
  return kLatin.AnyIn(text.view()) ? 0 : 1;
}

// Equal bytes cannot be told apart, so a counting sort over the 256 values, walked in signed
// order, gives exactly the exchange sort's result in linear time.
Text vText::Anagramma(const Text& text) {
  const ByteCounts counts = LowerCaseCounts(text);
  std::string sorted;
  ReserveForAppending(sorted, text.view().size());
  AppendRuns(sorted, kSignedOrder, counts);
  return Text(std::move(sorted));
}

// Keeping the first occurrence of each byte and dropping the later ones is what deleting every
// repetition one by one leaves, in one pass. fresh holds the byte values whose key has not been
// kept yet, and the text is searched on vectors for the next of them, as most of a long text is
// stale. A kept key k goes stale with the bytes that give it: k itself and, ignoring case, its
// capital. The walk ends early once every key it can meet has been kept.
Text vText::BezPovtorov(const Text& text, Truth ignoreCase) {
  const std::array<unsigned char, 256>& key = ignoreCase ? case_table::kLower : kSameByte;
  const std::array<unsigned char, 256>& capital = ignoreCase ? case_table::kUpper : kSameByte;
  static const std::size_t kLowerCaseValues = DistinctValues(case_table::kLower);
  const std::size_t possible = ignoreCase ? kLowerCaseValues : 256;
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
    // Near the start of a text the next new byte is often close: a few bytes are tested one by
    // one before a search.
    const std::size_t near = std::min(in.size(), i + 17);
    for (++i; i < near && !fresh.Contains(Byte(in[i]));) ++i;
    if (i == near) i = fresh.FirstIn(in, i);
  }
  return Text(std::move(unique));
}

// Matching the sorted letters against the sorted text succeeds exactly when no byte is wanted
// more often than the text holds it, so comparing counts gives the same answer.
Truth vText::EstLiBukvy(const Text& text, const Text& bukvy) {
  if (bukvy.empty()) return 1;
  const ByteCounts have = LowerCaseCounts(text);
  const ByteCounts want = LowerCaseCounts(bukvy);
  for (int b = 0; b < 256; ++b) {
    if (want[b] > have[b]) return 0;
  }
  return 1;
}
