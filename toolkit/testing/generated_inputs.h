// Test-only: random inputs for comparing the library against the reference steps, and a runner
// that turns the range error into a comparable outcome.
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>

#include "toolkit/cp1251.h"
#include "toolkit/errors.h"
#include "toolkit/testing/test_text.h"
#include "toolkit/text.h"

namespace lexomat {

// The value f returns, or nullopt when it raises the range error; other exceptions pass.
template <class F>
auto RangeErrorOr(F&& f) -> std::optional<decltype(f())> {
  try {
    return f();
  } catch (const ERangeError&) {
    return std::nullopt;
  }
}

// A Text in quotes, readable in a failure message.
inline std::string Show(const Text& t) {
  return '"' + cp1251::ToUtf8(t) + '"';
}

class GeneratedInputs {
 public:
  explicit GeneratedInputs(std::uint32_t seed) : random_(seed) {}

  // One byte of alphabet.
  char ByteOf(const Text& alphabet) { return alphabet.view()[Below(alphabet.Length())]; }

  // Up to maxLength bytes drawn from alphabet, a Windows-1251 text.
  Text TextOver(const Text& alphabet, int maxLength) {
    std::string bytes(Below(maxLength + 1), '\0');
    for (char& c : bytes) c = ByteOf(alphabet);
    return Text(std::move(bytes));
  }

  // Mostly a short text over alphabet; sometimes a piece of text, so that phrases occur.
  Text PhraseFor(const Text& text, const Text& alphabet, int maxLength) {
    if (Below(3) > 0 || text.empty()) return TextOver(alphabet, maxLength);
    return Copy(text, Below(text.Length()) + 1, Below(maxLength + 1));
  }

  // An unsigned bound as the bench's spin boxes deliver it: near the length, zero, or a negative
  // or extreme 32-bit value.
  std::uint32_t BoundNear(std::int32_t length) {
    switch (Below(6)) {
      case 0:
        return static_cast<std::uint32_t>(length) + Below(3) - 1;
      case 1: {
        constexpr std::uint32_t kExtremes[] = {0,          1,          0x7FFFFFFF, 0x80000000,
                                               0xFFFFFFFF, 0xFFFFFFFE, 0xFFFFFFFD};
        return kExtremes[Below(7)];
      }
      case 2:
        return static_cast<std::uint32_t>(random_());
      default:
        return Below(length + 4);
    }
  }

  // 0 about half the time, else 1 or another nonzero byte.
  std::uint8_t Flag() {
    constexpr std::uint8_t kFlags[] = {0, 0, 0, 1, 1, 2, 255};
    return kFlags[Below(7)];
  }

  // A uniform integer in 0 … n − 1.
  std::int32_t Below(std::int32_t n) {
    return std::uniform_int_distribution<std::int32_t>(0, n - 1)(random_);
  }

 private:
  std::mt19937 random_;
};

// Cyrillic of both cases (ё among them), Latin of both cases, the blank and the list delimiter.
inline const Text& MixedAlphabet() {
  static const Text kMixed = T("аАбБёЁяaAbBz |");
  return kMixed;
}

// A few bytes only, so that repetitions and occurrences are frequent.
inline const Text& NarrowAlphabet() {
  static const Text kNarrow = T("аАa|");
  return kNarrow;
}

// The most bytes the phrase search tests together: four of the widest vectors.
inline constexpr std::size_t kSearchBlock = 4 * 64;

// A phrase of varied Latin letters a little longer than a search block, so that it rarely
// matches itself at a shift and the reference steps stay quick.
inline Text LongerThanASearchBlock(GeneratedInputs& in) {
  std::string bytes(kSearchBlock + 3, '\0');
  for (char& c : bytes) c = in.ByteOf(Text("abcdefgh"));
  return Text(std::move(bytes));
}

}  // namespace lexomat
