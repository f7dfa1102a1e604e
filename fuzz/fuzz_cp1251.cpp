// Fuzz target: the Windows-1251 codec. Every byte string goes to UTF-8 and comes back unchanged;
// every input read as UTF-8 is either refused with EConvertError or comes back unchanged, and it
// is refused exactly when it is malformed or holds a character that Windows-1251 lacks; and on
// every vector target the processor runs, both directions give what the scalar codec (the
// baseline target's) gives, error messages included. The bytes read as UCS-2 units, as a str of
// two-byte characters holds them: on every target the units that the vector path takes are
// their own bytes, and it takes no unit that Windows-1251 lacks.
#include <array>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "toolkit/cp1251.h"
#include "toolkit/cp1251_vectors.h"
#include "toolkit/errors.h"
#include "toolkit/simd_target.h"
#include "toolkit/text.h"

using namespace lexomat;

namespace {

using fuzz::CheckEqual;

// The UTF-8 forms of the 256 bytes, each one character long.
const std::set<std::string>& SingleByteForms() {
  static const std::set<std::string> forms = [] {
    std::set<std::string> s;
    for (int b = 0; b < 256; ++b)
      s.insert(cp1251::ToUtf8(Text(std::string(1, static_cast<char>(b)))));
    return s;
  }();
  return forms;
}

// Length of the well-formed UTF-8 character at the start of s (no overlongs, no surrogates,
// nothing above U+10FFFF), or 0 when it is malformed.
std::size_t CharacterLength(std::string_view s) {
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const auto continuation = [&](std::size_t i) { return i < s.size() && (b(i) & 0xC0) == 0x80; };
  if (b(0) < 0x80) return 1;
  std::size_t n = 0;
  std::uint32_t cp = 0;
  if ((b(0) & 0xE0) == 0xC0)
    n = 2, cp = b(0) & 0x1F;
  else if ((b(0) & 0xF0) == 0xE0)
    n = 3, cp = b(0) & 0x0F;
  else if ((b(0) & 0xF8) == 0xF0)
    n = 4, cp = b(0) & 0x07;
  else
    return 0;
  for (std::size_t i = 1; i < n; ++i) {
    if (!continuation(i)) return 0;
    cp = cp << 6 | (b(i) & 0x3F);
  }
  constexpr std::array<std::uint32_t, 5> kSmallest = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kSmallest[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

// True when s is well-formed UTF-8 made only of characters that some byte stands for.
bool Representable(std::string_view s) {
  while (!s.empty()) {
    const std::size_t n = CharacterLength(s);
    if (n == 0 || !SingleByteForms().contains(std::string(s.substr(0, n)))) return false;
    s.remove_prefix(n);
  }
  return true;
}

void CheckBytesRoundTrip(std::string_view bytes) {
  const std::string utf8 = cp1251::ToUtf8(Text(bytes));
  fuzz::Check(Representable(utf8), "ToUtf8 gives well-formed UTF-8 of mapped characters");
  CheckEqual(cp1251::FromUtf8(utf8).str(), std::string(bytes), "FromUtf8(ToUtf8(bytes))");
}

void CheckUtf8RoundTrip(std::string_view utf8) {
  const bool representable = Representable(utf8);
  try {
    const Text bytes = cp1251::FromUtf8(utf8);
    fuzz::Check(representable, "FromUtf8 accepts only well-formed, mapped UTF-8");
    CheckEqual(cp1251::ToUtf8(bytes), std::string(utf8), "ToUtf8(FromUtf8(utf8))");
  } catch (const EConvertError& e) {
    fuzz::Check(!representable, "FromUtf8 refuses only malformed or unmapped UTF-8");
    const std::string_view message = e.Message().view();
    fuzz::Check(
        message.starts_with("Invalid UTF-8 at byte ") || message.starts_with("Character U+"),
        "FromUtf8 names what it refuses");
  }
}

// Both directions' results, or the error's message.
std::string Conversions(std::string_view input) {
  std::string both = cp1251::ToUtf8(Text(input)) + '\n';
  try {
    return both + "ok " + cp1251::FromUtf8(input).str();
  } catch (const EConvertError& e) {
    return both + "error " + e.Message().str();
  }
}

void CheckEveryTargetLikeTheScalarCodec(std::string_view input) {
  const std::vector<SimdTarget> targets = SimdTargetsHere();
  ForceSimdTarget(targets.back());
  const std::string scalar = Conversions(input);
  for (const SimdTarget& target : targets) {
    ForceSimdTarget(target);
    CheckEqual(Conversions(input), scalar, "the codec on " + SimdTargetName(target));
  }
  ResetSimdTarget();
}

void CheckUcs2UnitsTakenAreTheirBytes(std::string_view input) {
  std::vector<std::uint16_t> units(input.size() / 2);
  if (units.empty()) return;
  std::memcpy(units.data(), input.data(), units.size() * 2);
  for (const SimdTarget& target : SimdTargetsHere()) {
    ForceSimdTarget(target);
    std::string bytes(units.size(), '\0');
    const std::size_t taken = cp1251::Ucs2CommonToBytes(units.data(), units.size(), bytes.data());
    fuzz::Check(taken <= units.size(), "Ucs2CommonToBytes takes no more units than it is given");
    for (std::size_t k = 0; k < taken; ++k) {
      CheckEqual(static_cast<int>(static_cast<unsigned char>(bytes[k])), cp1251::ByteOf(units[k]),
                 "the byte of a UCS-2 unit taken on " + SimdTargetName(target));
    }
  }
  ResetSimdTarget();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  CheckBytesRoundTrip(input);
  CheckUtf8RoundTrip(input);
  CheckEveryTargetLikeTheScalarCodec(input);
  CheckUcs2UnitsTakenAreTheirBytes(input);
  return 0;
}
