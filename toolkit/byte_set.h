// A set of byte values, searched for on vectors: whether a text holds a member, and where the
// first one is. Membership is two 16-byte bit tables, so a test costs a few shuffles per vector
// whatever the members, and beside them a byte a value for the tests one byte at a time.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace lexomat {

class ByteSet {
 public:
  // The byte values b with members[b] nonzero.
  explicit ByteSet(const std::array<unsigned char, 256>& members);
  // The set of all 256 byte values.
  static ByteSet Every() {
    ByteSet every;
    std::memset(every.bits_, 0xFF, sizeof every.bits_);
    std::memset(every.member_, 1, sizeof every.member_);
    return every;
  }

  bool Contains(unsigned char b) const { return member_[b] != 0; }
  void Remove(unsigned char b) {
    bits_[b >> 7][b & 15] &= static_cast<std::uint8_t>(~Bit(b));
    member_[b] = 0;
  }

  // Whether some byte of text is a member.
  bool AnyIn(std::string_view text) const { return FirstIn(text, 0) < text.size(); }
  // The index of the first member in text at or after from; text.size() when there is none.
  std::size_t FirstIn(std::string_view text, std::size_t from) const;
  // The same, for a member that is likely near: the next `near` bytes are tested one by one
  // before a search, so that a walk over a text's first new bytes costs no search for each.
  std::size_t FirstNear(std::string_view text, std::size_t from, std::size_t near = 16) const {
    const std::size_t end = std::min(text.size(), from + near);
    for (; from < end; ++from) {
      if (Contains(static_cast<unsigned char>(text[from]))) return from;
    }
    return FirstIn(text, from);
  }

 private:
  ByteSet() = default;
  static std::uint8_t Bit(unsigned char b) {
    return static_cast<std::uint8_t>(1u << ((b >> 4) & 7));
  }

  // bits_[h][lo] holds bit (r & 7) for every member 16 * r + lo with r >> 3 == h.
  alignas(16) std::uint8_t bits_[2][16] = {};
  // member_[b] is 1 for a member b, else 0.
  std::uint8_t member_[256] = {};
};

}  // namespace lexomat
