// Arguments of an operation drawn from a fuzz input. Texts are raw bytes or bytes over a small
// alphabet (so that delimiters and phrases recur), and bounds are mostly small with an
// occasional full 32-bit value, so that both the ordinary and the wrapping cases are reached.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "toolkit/text.h"

namespace fuzz {

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : provider_(data, size) {}

  // One of count choices, 0 … count − 1.
  int Choice(int count) { return provider_.ConsumeIntegralInRange(0, count - 1); }

  std::uint8_t Byte() { return provider_.ConsumeIntegral<std::uint8_t>(); }
  bool Bool() { return provider_.ConsumeBool(); }

  // A truth value as a caller may pass it: 0, 1 or any other nonzero byte.
  std::uint8_t Flag() { return Bool() ? Byte() : static_cast<std::uint8_t>(Bool()); }

  // A text of raw bytes, or of bytes over alphabet when one is given and the input says so.
  lexomat::Text NextText(std::string_view alphabet = "") {
    std::string bytes = provider_.ConsumeRandomLengthString(256);
    if (alphabet.empty() || !Bool()) return lexomat::Text(std::move(bytes));
    for (char& c : bytes) c = alphabet[static_cast<unsigned char>(c) % alphabet.size()];
    return lexomat::Text(std::move(bytes));
  }

  // A phrase for text: mostly a piece of text itself, so that searches find something.
  lexomat::Text PhraseOf(const lexomat::Text& text, std::string_view alphabet = "") {
    if (text.empty() || Bool()) return NextText(alphabet);
    const auto from = provider_.ConsumeIntegralInRange<std::size_t>(0, text.view().size() - 1);
    const auto length = provider_.ConsumeIntegralInRange<std::size_t>(0, 4);
    return lexomat::Text(text.view().substr(from, length));
  }

  // A signed index or count, mostly near the range of a short text.
  std::int32_t Index() {
    if (Bool()) return provider_.ConsumeIntegralInRange<std::int32_t>(-3, 40);
    return provider_.ConsumeIntegral<std::int32_t>();
  }

  // An unsigned bound, mostly small, sometimes any 32-bit value (a negative spin box value).
  std::uint32_t Bound() {
    if (Bool()) return provider_.ConsumeIntegralInRange<std::uint32_t>(0, 40);
    return provider_.ConsumeIntegral<std::uint32_t>();
  }

 private:
  FuzzedDataProvider provider_;
};

}  // namespace fuzz
