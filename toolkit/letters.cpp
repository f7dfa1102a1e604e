// The letter operations look at a text as a multiset of bytes, so each is one pass over the text
// with a 256-entry table or count array; no byte is ever searched for twice.
#include <array>
#include <cstddef>

#include "toolkit/case_table.h"
#include "toolkit/vtext.h"

namespace {

using ByteCounts = std::array<std::size_t, 256>;

unsigned char Byte(char c) {
  return static_cast<unsigned char>(c);
}

// The small Latin letters in keyboard order; a byte is Latin when its lower case is one of them.
constexpr std::string_view kLatinLetters = "qwertyuiopasdfghjklzxcvbnm";

std::array<bool, 256> BuildLatinTable() {
  std::array<bool, 256> latin{};
  for (int b = 0; b < 256; ++b) {
    const char lower = case_table::ToLower(static_cast<char>(b));
    latin[b] = kLatinLetters.find(lower) != std::string_view::npos;
  }
  return latin;
}

const std::array<bool, 256>& LatinLetters() {
  static const std::array<bool, 256> kLatin = BuildLatinTable();
  return kLatin;
}

// How often each byte of text occurs once lower-cased.
ByteCounts LowerCaseCounts(const Text& text) {
  ByteCounts counts{};
  for (char c : text.view()) ++counts[Byte(case_table::ToLower(c))];
  return counts;
}

// The bytes in ascending order of their value as signed 8-bit numbers: 0x80 … 0xFF, 0x00 … 0x7F.
constexpr std::array<unsigned char, 256> BuildSignedOrder() {
  std::array<unsigned char, 256> order{};
  for (int i = 0; i < 256; ++i) order[i] = static_cast<unsigned char>(i + 128);
  return order;
}
constexpr std::array<unsigned char, 256> kSignedOrder = BuildSignedOrder();

}  // namespace

Truth vText::NaEnglishe(const Text& text) {
  for (char c : text.view()) {
    if (Byte(c) >= 0x80) return 0;
  }
  return 1;
}

Truth vText::NaRuss(const Text& text) {
  const std::array<bool, 256>& latin = LatinLetters();
  for (char c : text.view()) {
    if (latin[Byte(c)]) return 0;
  }
  return 1;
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
// repetition one by one leaves, in one pass.
Text vText::BezPovtorov(const Text& text, Truth ignoreCase) {
  std::array<bool, 256> seen{};
  std::string unique;
  for (char c : text.view()) {
    if (ignoreCase) c = case_table::ToLower(c);
    if (seen[Byte(c)]) continue;
    seen[Byte(c)] = true;
    unique += c;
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
