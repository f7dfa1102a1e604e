// Words are loaded through memcpy, so any alignment and any byte values are read without undefined
// behaviour; a word is only loaded where all eight of its bytes lie inside the text.
#include "toolkit/phrase_finder.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace {

constexpr std::size_t kNone = std::string_view::npos;
constexpr std::size_t kWord = sizeof(std::uint64_t);
constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
constexpr std::uint64_t kOnes = 0x0101010101010101ULL;

std::uint64_t Load(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, kWord);
  return word;
}

// The high bit of each byte of v that is zero, and no other bit: adding 0x7F to the low seven
// bits carries into the high bit for every nonzero byte, and never into the next byte.
std::uint64_t ZeroBytes(std::uint64_t v) {
  return ~(((v & kLow7) + kLow7) | v | kLow7);
}

// The index, in text order, of the first byte marked in a nonzero ZeroBytes mask.
std::size_t FirstMarked(std::uint64_t mask) {
  if constexpr (std::endian::native == std::endian::little) return std::countr_zero(mask) / 8;
  return std::countl_zero(mask) / 8;
}

// The mask with its first marked byte, in text order, cleared.
std::uint64_t WithoutFirst(std::uint64_t mask) {
  if constexpr (std::endian::native == std::endian::little) return mask & (mask - 1);
  return mask & ~(std::uint64_t{0x80} << (56 - 8 * FirstMarked(mask)));
}

// Whether the phrase occurs at start, given that its first and last bytes match there; a
// two-byte phrase has nothing left to compare, which is the common case worth not calling for.
bool InnerBytesMatch(const char* start, std::string_view phrase) {
  return phrase.size() == 2 || std::memcmp(start + 1, phrase.data() + 1, phrase.size() - 2) == 0;
}

bool MatchesAt(const char* start, std::string_view phrase) {
  return start[0] == phrase.front() && start[phrase.size() - 1] == phrase.back() &&
         InnerBytesMatch(start, phrase);
}

// The phrase has at least two bytes and from ≤ last, the last start where it still fits. Each
// step tests the eight starts at at through their first and last bytes; the word of last bytes
// ends at text[at + back + 7], inside the text while at + 7 ≤ last.
std::size_t FindLongPhrase(std::string_view text, std::string_view phrase, std::size_t from,
                           std::size_t last) {
  const char* const data = text.data();
  const std::uint64_t firsts = kOnes * static_cast<unsigned char>(phrase.front());
  const std::uint64_t lasts = kOnes * static_cast<unsigned char>(phrase.back());
  const std::size_t back = phrase.size() - 1;
  std::size_t at = from;
  for (; at + kWord - 1 <= last; at += kWord) {
    std::uint64_t mask = ZeroBytes((Load(data + at) ^ firsts) | (Load(data + at + back) ^ lasts));
    for (; mask != 0; mask = WithoutFirst(mask)) {
      const std::size_t candidate = at + FirstMarked(mask);
      if (InnerBytesMatch(data + candidate, phrase)) return candidate;
    }
  }
  for (; at <= last; ++at) {
    if (MatchesAt(data + at, phrase)) return at;
  }
  return kNone;
}

}  // namespace

std::size_t FindPhrase(std::string_view text, std::string_view phrase, std::size_t from) {
  if (from > text.size() || text.size() - from < phrase.size()) return kNone;
  if (phrase.empty()) return from;
  if (phrase.size() == 1) {
    const void* hit = std::memchr(text.data() + from, phrase.front(), text.size() - from);
    return hit == nullptr ? kNone : static_cast<const char*>(hit) - text.data();
  }
  return FindLongPhrase(text, phrase, from, text.size() - phrase.size());
}
