// One request of the CLI as the operations see it: the operation's arguments, already checked
// against the operation's parameter kinds, and its response.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "toolkit/text.h"
#include "toolkit/vtext.h"

// What each parameter of an operation accepts.
enum class ParamKind {
  kText,       // any Text
  kInt,        // signed 32-bit integer
  kUnsigned,   // signed 32-bit integer passed as its 32-bit pattern (-1 acts as 4294967295)
  kFlag,       // integer 0..255; nonzero is true
  kCharacter,  // a one-character Text
  kBuffer,     // Transliter's buffer: a Text of at most 254 characters
  kFileName,   // a Text without a zero byte, which would cut the name short
};

struct Param {
  const char* name;
  ParamKind kind;
};

// A checked argument: a Text for the text kinds, an integer for the others.
using Argument = std::variant<Text, std::int32_t>;

class Arguments {
 public:
  explicit Arguments(std::vector<Argument> values) : values_(std::move(values)) {}
  const Text& text(std::size_t i) const { return std::get<Text>(values_[i]); }
  std::int32_t integer(std::size_t i) const { return std::get<std::int32_t>(values_[i]); }
  std::uint32_t pattern(std::size_t i) const { return static_cast<std::uint32_t>(integer(i)); }
  Truth flag(std::size_t i) const { return static_cast<Truth>(integer(i)); }
  char character(std::size_t i) const { return text(i).str()[0]; }

 private:
  std::vector<Argument> values_;
};

// A truth value as the protocol returns it: the integer 1 or 0.
struct TruthValue {
  bool value;
};

// A result: null, a Text, an integer or a truth value.
using Value = std::variant<std::monostate, Text, std::int32_t, TruthValue>;

struct Response {
  Value ok;
  std::vector<std::pair<std::string, Value>> fields;  // in the order they are printed
};
