#include "operations/parameter.h"

#include <limits>

using namespace lexomat;

namespace operations {
namespace {

[[noreturn]] void Refuse(RefusalKind kind, const Param& p, const std::string& why) {
  throw Refusal(kind, p.name, why);
}

// Where the library reads a C string, a Text ends at its first zero byte.
std::size_t LengthUpToZero(const Text& t) {
  const std::size_t zero = t.view().find('\0');
  return zero == std::string_view::npos ? t.view().size() : zero;
}

}  // namespace

bool IsTextKind(ParamKind kind) {
  return kind == ParamKind::kText || kind == ParamKind::kCharacter || kind == ParamKind::kBuffer ||
         kind == ParamKind::kFileName;
}

void RefuseType(const Param& p) {
  Refuse(RefusalKind::kType, p, IsTextKind(p.kind) ? "must be a string" : "must be an integer");
}

void RefuseOutOfRange(const Param& p) {
  Refuse(RefusalKind::kRange, p, "is out of range");
}

Argument CheckText(const Param& p, Text t) {
  if (!IsTextKind(p.kind)) RefuseType(p);
  if (t.view().size() > kMaxTextBytes) {
    Refuse(RefusalKind::kValue, p,
           "is longer than a Text can be (" + std::to_string(kMaxTextBytes) + " bytes)");
  }
  if (p.kind == ParamKind::kFileName && t.view().find('\0') != std::string_view::npos) {
    Refuse(RefusalKind::kValue, p, "holds a zero byte, which would cut the file name short");
  }
  if (p.kind == ParamKind::kCharacter && t.Length() != 1) {
    Refuse(RefusalKind::kValue, p, "must be one character");
  }
  // The buffer holds its characters and a terminating zero.
  constexpr std::size_t kBufferCharacters = kTransliterBufferSize - 1;
  if (p.kind == ParamKind::kBuffer && LengthUpToZero(t) > kBufferCharacters) {
    Refuse(RefusalKind::kValue, p,
           "holds more than " + std::to_string(kBufferCharacters) + " characters");
  }
  return t;
}

Argument CheckInteger(const Param& p, std::int64_t v) {
  if (IsTextKind(p.kind)) RefuseType(p);
  const std::int64_t low =
      p.kind == ParamKind::kFlag ? 0 : std::numeric_limits<std::int32_t>::min();
  const std::int64_t high = p.kind == ParamKind::kFlag ? 255
                            : p.kind == ParamKind::kUnsigned
                                ? std::numeric_limits<std::uint32_t>::max()
                                : std::numeric_limits<std::int32_t>::max();
  if (v < low || v > high) {
    Refuse(RefusalKind::kRange, p,
           "must lie in " + std::to_string(low) + ".." + std::to_string(high));
  }
  // An unsigned parameter keeps the 32-bit pattern, so 4294967295 and -1 are one argument.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
}

}  // namespace operations
