// The parameters of the library's operations: what each kind accepts and how a front end's value
// becomes a checked argument. Every argument rule of every front end is stated here, once.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "operations/arguments.h"
#include "toolkit/text.h"

namespace operations {

enum class ParamKind {
  kText,       // any Text
  kInt,        // signed 32-bit integer
  kUnsigned,   // -2^31 .. 2^32-1, passed as its 32-bit pattern (-1 acts as 4294967295)
  kFlag,       // integer 0..255; nonzero is true
  kCharacter,  // a one-character Text
  kBuffer,     // Transliter's buffer: a Text of at most 254 characters up to its first zero byte
  kFileName,   // a Text without a zero byte, which would cut the name short
};

enum class Direction {
  kIn,
  kInOut,  // the operation changes it; its value afterwards is part of the answer
};

struct Param {
  const char* name;
  ParamKind kind;
  Direction direction = Direction::kIn;
  bool emptyByDefault = false;  // a front end with defaults may leave it out: an empty Text
};

// Whether the kind takes a Text (else an integer).
bool IsTextKind(ParamKind kind);

// Why a request was refused before its operation ran; each front end raises its own form.
enum class RefusalKind {
  kType,    // a value of the wrong type: not a text, not an integer
  kRange,   // an integer outside its kind's range
  kValue,   // a text that its kind refuses: a zero byte in a file name, a long buffer, ...
  kCount,   // too many or too few arguments
  kNoBase,  // a base operation on a bot without a base
};

class Refusal : public std::runtime_error {
 public:
  Refusal(RefusalKind kind, const std::string& message)
      : std::runtime_error(message), kind_(kind) {}
  // A refusal of one argument: "argument NAME WHY", with why kept for front ends that name the
  // argument their own way.
  Refusal(RefusalKind kind, const char* name, const std::string& why)
      : std::runtime_error(std::string("argument ") + name + " " + why), kind_(kind), why_(why) {}
  RefusalKind kind() const { return kind_; }
  // What is wrong with the argument ("must be one character"); empty for other refusals.
  const std::string& why() const { return why_; }

 private:
  RefusalKind kind_;
  std::string why_;
};

// The longest Text: its length is signed 32-bit.
constexpr std::size_t kMaxTextBytes = 2147483647;

// t checked against p's kind (kType when p takes an integer).
Argument CheckText(const Param& p, lexomat::Text t);

// The integer v checked against p's kind (kType when p takes a Text).
Argument CheckInteger(const Param& p, std::int64_t v);

// Refuses a value of the wrong type for p: "argument t must be a string".
[[noreturn]] void RefuseType(const Param& p);

// Refuses a value that lies beyond every integer a front end can read: "argument n is out of
// range".
[[noreturn]] void RefuseOutOfRange(const Param& p);

}  // namespace operations
