/*
 * Parses text into a signed 32-bit integer and formats one back. StrToInt skips leading blanks and
 * picks the hexadecimal or decimal parser by the prefix. Both parsers also receive the original
 * text, so that an error quotes the input whole, blanks included.
 */
#include "toolkit/integer_text.h"

#include <cstdint>

#include "toolkit/errors.h"

namespace lexomat {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

[[noreturn]] void NotAnInteger(const Text& t) {
  throw EConvertError(Text("'") + t + Text("' is not a valid integer value"));
}

// Hexadecimal digits up to the end, as a 32-bit pattern; at least one digit.
std::int32_t ParseHex(const Text& t, std::string_view digits) {
  if (digits.empty()) NotAnInteger(t);
  std::uint64_t value = 0;
  for (char c : digits) {
    const int d = HexDigit(c);
    if (d < 0) NotAnInteger(t);
    value = value * 16 + static_cast<unsigned>(d);
    // Checked after each digit, so value stays below 2^36 and cannot wrap however long the input
    // is, while leading zeros cost nothing.
    if (value > 0xFFFFFFFFu) NotAnInteger(t);
  }
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

// Decimal digits up to the end with an optional sign, within the signed 32-bit range.
std::int32_t ParseDecimal(const Text& t, std::string_view s) {
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) NotAnInteger(t);
  // The negative side reaches one further: "-2147483648" fits, "2147483648" does not.
  const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
  std::int64_t value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') NotAnInteger(t);
    value = value * 10 + (c - '0');
    if (value > limit) NotAnInteger(t);
  }
  return static_cast<std::int32_t>(negative ? -value : value);
}

}  // namespace

std::int32_t StrToInt(const Text& t) {
  std::string_view s = t.view();
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  // A sign is not looked for here, so "-$1F" falls through to ParseDecimal, which takes the minus
  // and then refuses the '$'.
  if (!s.empty() && (s[0] == '$' || s[0] == 'x' || s[0] == 'X')) return ParseHex(t, s.substr(1));
  if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    return ParseHex(t, s.substr(2));
  }
  return ParseDecimal(t, s);
}

Text IntToStr(std::int32_t n) {
  return Text(std::to_string(n));
}

}  // namespace lexomat
