// 16-byte vectors of the compiler's own vector extension, for Highway's baseline target: that
// target has no vector unit of its own, but every x86-64 has SSE2, which the compiler emits for
// these (another processor gets its own vectors, or plain code with the same results). A compare
// gives 0xFF in the lanes where it holds and 0 elsewhere, as Highway's masks turned into vectors.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace lexomat {

namespace generic {

typedef std::uint8_t Bytes16 __attribute__((vector_size(16)));

inline constexpr std::size_t kLanes = 16;

inline Bytes16 Load(const std::uint8_t* p) {
  Bytes16 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline Bytes16 Set(std::uint8_t b) {
  return Bytes16{} + b;
}

// 0xFF in the lanes where x equals y.
inline Bytes16 Eq(Bytes16 x, Bytes16 y) {
  return reinterpret_cast<Bytes16>(x == y);
}

// The lanes of v as two 64-bit words, lane 0 the lowest byte of low.
struct Halves {
  std::uint64_t low, high;
};

inline Halves HalvesOf(Bytes16 v) {
  std::uint64_t words[2];
  std::memcpy(words, &v, sizeof words);
  if constexpr (std::endian::native == std::endian::big) {
    return {__builtin_bswap64(words[0]), __builtin_bswap64(words[1])};
  }
  return {words[0], words[1]};
}

inline bool AnyNonzero(Bytes16 v) {
  const Halves h = HalvesOf(v);
  return (h.low | h.high) != 0;
}

// Bit k set for each lane k of marks, a compare's result, that holds 0xFF: the lanes' top bits
// gathered eight at a time by a multiply.
inline std::uint32_t MarkBits(Bytes16 marks) {
  constexpr std::uint64_t kTops = 0x8080808080808080, kGather = 0x0102040810204080;
  const Halves h = HalvesOf(marks);
  const auto eight = [](std::uint64_t w) {
    return static_cast<std::uint32_t>((((w & kTops) >> 7) * kGather) >> 56);
  };
  return eight(h.low) | eight(h.high) << 8;
}

// The sum of the sixteen lanes of v: pairs summed into 16-bit lanes, and those by a multiply.
inline std::uint64_t SumOfLanes(Bytes16 v) {
  constexpr std::uint64_t kEven = 0x00FF00FF00FF00FF, kEvery16 = 0x0001000100010001;
  const Halves h = HalvesOf(v);
  const std::uint64_t pairs =
      (h.low & kEven) + ((h.low >> 8) & kEven) + (h.high & kEven) + ((h.high >> 8) & kEven);
  return (pairs * kEvery16) >> 48;
}

}  // namespace generic

}  // namespace lexomat
