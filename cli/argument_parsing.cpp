#include "cli/argument_parsing.h"

#include <charconv>
#include <cstdint>
#include <limits>

#include "cli/usage_error.h"
#include "toolkit/cp1251.h"
#include "toolkit/errors.h"

namespace {

// A Text's length is signed 32-bit: a longer one could not be counted.
constexpr auto kMaxTextBytes =
    static_cast<std::size_t>(std::numeric_limits<decltype(Length(Text()))>::max());

constexpr const char* kZeroInFileName = "holds a zero byte, which would cut the file name short";

bool IsTextKind(ParamKind kind) {
  return kind == ParamKind::kText || kind == ParamKind::kCharacter || kind == ParamKind::kBuffer ||
         kind == ParamKind::kFileName;
}

bool HoldsZero(const Text& t) {
  return t.view().find('\0') != std::string_view::npos;
}

[[noreturn]] void Refuse(const Param& p, const std::string& why) {
  throw UsageError(std::string("argument ") + p.name + " " + why);
}

void CheckCount(const Operation& op, std::size_t given) {
  if (given == op.params.size()) return;
  throw UsageError(std::string(op.name) + " takes " + std::to_string(op.params.size()) +
                   " argument(s), got " + std::to_string(given) + ": " + Signature(op));
}

// The codec's refusal of a character becomes a usage error with the codec's own message.
Text Decode(std::string_view utf8) {
  try {
    return cp1251::FromUtf8(utf8);
  } catch (const EConvertError& e) {
    throw UsageError(e.Message().str());
  }
}

Argument CheckText(const Param& p, Text t) {
  if (t.view().size() > kMaxTextBytes) {
    Refuse(p, "is longer than a Text can be (" + std::to_string(kMaxTextBytes) + " bytes)");
  }
  if (p.kind == ParamKind::kFileName && HoldsZero(t)) Refuse(p, kZeroInFileName);
  if (p.kind == ParamKind::kCharacter && t.Length() != 1) Refuse(p, "must be one character");
  // The buffer holds 255 bytes with its terminating zero; only the string up to a zero counts.
  if (p.kind == ParamKind::kBuffer && std::string(t.c_str()).size() > 254) {
    Refuse(p, "holds more than 254 characters");
  }
  return t;
}

Argument CheckInteger(const Param& p, std::int64_t v) {
  const bool isFlag = p.kind == ParamKind::kFlag;
  const std::int64_t low = isFlag ? 0 : std::numeric_limits<std::int32_t>::min();
  const std::int64_t high = isFlag ? 255 : std::numeric_limits<std::int32_t>::max();
  if (v < low || v > high) {
    Refuse(p, "must lie in " + std::to_string(low) + ".." + std::to_string(high));
  }
  return static_cast<std::int32_t>(v);
}

Argument FromJson(const Param& p, const nlohmann::json& value) {
  if (IsTextKind(p.kind)) {
    if (!value.is_string()) Refuse(p, "must be a string");
    return CheckText(p, Decode(value.get_ref<const std::string&>()));
  }
  if (value.is_number_unsigned()) {
    const auto u = value.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      Refuse(p, "is out of range");
    }
    return CheckInteger(p, static_cast<std::int64_t>(u));
  }
  if (!value.is_number_integer()) Refuse(p, "must be an integer");
  return CheckInteger(p, value.get<std::int64_t>());
}

// Decimal with an optional leading minus, nothing else.
Argument FromWord(const Param& p, const std::string& word) {
  if (IsTextKind(p.kind)) return CheckText(p, Decode(word));
  std::int64_t v = 0;
  const char* end = word.data() + word.size();
  const auto [stop, ec] = std::from_chars(word.data(), end, v);
  if (word.empty() || word[0] == '+' || ec == std::errc::invalid_argument || stop != end) {
    Refuse(p, "must be a decimal integer");
  }
  if (ec == std::errc::result_out_of_range) Refuse(p, "is out of range");
  return CheckInteger(p, v);
}

}  // namespace

Text BaseFileName(std::string_view utf8) {
  Text name;
  try {
    name = Decode(utf8);
  } catch (const UsageError& e) {
    throw UsageError(std::string("--base: ") + e.what());
  }
  if (HoldsZero(name)) throw UsageError(std::string("--base ") + kZeroInFileName);
  return name;
}

Arguments ArgumentsFromJson(const Operation& op, const nlohmann::json& args) {
  if (!args.is_array()) throw UsageError("\"args\" must be an array");
  CheckCount(op, args.size());
  std::vector<Argument> values;
  for (std::size_t i = 0; i < args.size(); ++i) values.push_back(FromJson(op.params[i], args[i]));
  return Arguments(std::move(values));
}

Arguments ArgumentsFromWords(const Operation& op, const std::vector<std::string>& words) {
  CheckCount(op, words.size());
  std::vector<Argument> values;
  for (std::size_t i = 0; i < words.size(); ++i) values.push_back(FromWord(op.params[i], words[i]));
  return Arguments(std::move(values));
}
