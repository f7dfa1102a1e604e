// The letter operations look at a text as a multiset of bytes, so each is one pass over the text
// with a 256-entry table or count array; no byte is ever searched for twice.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "toolkit/byte_map.h"
#include "toolkit/case_table.h"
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

// How often each byte of text occurs once lower-cased. The raw bytes are counted first, in four
// interleaved tallies so that runs of one byte do not wait on each other's increments, and the
// tallies are folded by case afterwards.
ByteCounts LowerCaseCounts(const Text& text) {
  // 32-bit tallies: a text holds fewer than 2^31 bytes, and the four tables take half the cache
  // that 64-bit ones would.
  std::array<std::array<std::uint32_t, 256>, 4> tallies{};
  const std::string_view bytes = text.view();
  std::size_t i = 0;
  for (; i + 4 <= bytes.size(); i += 4) {
    for (std::size_t k = 0; k < 4; ++k) ++tallies[k][Byte(bytes[i + k])];
  }
  for (; i < bytes.size(); ++i) ++tallies[0][Byte(bytes[i])];
  ByteCounts counts{};
  for (int b = 0; b < 256; ++b) {
    counts[case_table::kLower[b]] += tallies[0][b] + tallies[1][b] + tallies[2][b] + tallies[3][b];
  }
  return counts;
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

// Eight bytes at a time: a high bit anywhere in the word is a byte of 0x80 or above.
Truth vText::NaEnglishe(const Text& text) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080;
  const std::string_view bytes = text.view();
  std::size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + i, 8);
    if (word & kHighBits) return 0;
  }
  for (; i < bytes.size(); ++i) {
    if (Byte(bytes[i]) >= 0x80) return 0;
  }
  return 1;
}

Truth vText::NaRuss(const Text& text) {
  static const ByteTable kLatin = BuildLatinTable();
  return AnyByteIn(kLatin, text.view()) ? 0 : 1;
}

// Equal bytes cannot be told apart, so a counting sort over the 256 values, walked in signed
// order, gives exactly the exchange sort's result in linear time.
Text vText::Anagramma(const Text& text) {
  const ByteCounts counts = LowerCaseCounts(text);
  std::string sorted;
  sorted.reserve(text.view().size());
  for (unsigned char b : kSignedOrder) sorted.append(counts[b], static_cast<char>(b));
  return Text(std::move(sorted));
}

// Keeping the first occurrence of each byte and dropping the later ones is what deleting every
// repetition one by one leaves, in one pass. fresh marks the byte values whose key has not been
// kept yet; runs of four bytes that are all stale are skipped with one test, as most of a long
// text is. The walk ends early once every key it can meet has been kept.
Text vText::BezPovtorov(const Text& text, Truth ignoreCase) {
  const std::array<unsigned char, 256>& key = ignoreCase ? case_table::kLower : kSameByte;
  static const std::size_t kLowerCaseValues = DistinctValues(case_table::kLower);
  const std::size_t possible = ignoreCase ? kLowerCaseValues : 256;
  ByteTable fresh;
  fresh.fill(1);
  const auto* in = reinterpret_cast<const unsigned char*>(text.view().data());
  const std::size_t n = text.view().size();
  std::string unique;
  for (std::size_t i = 0; i < n && unique.size() < possible; ++i) {
    while (i + 4 <= n && !(fresh[in[i]] | fresh[in[i + 1]] | fresh[in[i + 2]] | fresh[in[i + 3]])) {
      i += 4;
    }
    if (i == n || !fresh[in[i]]) continue;
    const unsigned char k = key[in[i]];
    unique += static_cast<char>(k);
    for (int b = 0; b < 256; ++b) {
      if (key[b] == k) fresh[b] = 0;
    }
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
