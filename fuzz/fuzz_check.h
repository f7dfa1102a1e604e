// Checks for the fuzz targets. A failed check prints what differed and aborts, which libFuzzer
// records as a crash together with the input that caused it. Outcome holds a result or the name
// of the documented exception that replaced it, so that a library call and its straightforward
// form can be compared, exceptions included; any other exception escapes and crashes the run.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "toolkit/errors.h"
#include "toolkit/text.h"
#include "toolkit/truth.h"

namespace fuzz {

// Bytes as a C-like literal, so that control and Cyrillic bytes stay readable in a report.
inline std::string Show(std::string_view bytes) {
  std::string out = "\"";
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      out += static_cast<char>(c);
      continue;
    }
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02X", c);
    out += hex;
  }
  return out + "\"";
}
inline std::string Show(const std::string& bytes) {
  return Show(std::string_view(bytes));
}
inline std::string Show(const lexomat::Text& t) {
  return Show(t.view());
}
inline std::string Show(lexomat::TruthResult t) {
  return std::to_string(static_cast<unsigned>(t));
}
template <typename T>
requires std::is_integral_v<T> std::string Show(T n) {
  return std::to_string(static_cast<long long>(n));
}
template <typename T>
std::string Show(const std::vector<T>& list) {
  std::string out = "{";
  for (const T& item : list) out += Show(item) + " ";
  return out + "}";
}

// A result, or the exception that the operation raised instead ("ERangeError",
// "EConvertError: <message>").
template <typename T>
struct Outcome {
  std::optional<T> value;
  std::string error;
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

template <typename T>
Outcome<T> Raised(std::string error) {
  return Outcome<T>{std::nullopt, std::move(error)};
}

template <typename T>
std::string Show(const Outcome<T>& o) {
  return o.value ? Show(*o.value) : "raises " + o.error;
}

// Runs f, turning the two documented exceptions into an Outcome.
template <typename F>
auto Run(F f) -> Outcome<decltype(f())> {
  using T = decltype(f());
  try {
    return Outcome<T>{f(), ""};
  } catch (const lexomat::ERangeError& e) {
    return Raised<T>("ERangeError: " + std::string(e.what()));
  } catch (const lexomat::EConvertError& e) {
    return Raised<T>("EConvertError: " + std::string(e.Message().view()));
  }
}

[[noreturn]] inline void Fail(std::string_view what, const std::string& detail) {
  std::fprintf(stderr, "\nFUZZ CHECK FAILED: %.*s\n%s\n", static_cast<int>(what.size()),
               what.data(), detail.c_str());
  std::abort();
}

inline void Check(bool ok, std::string_view what) {
  if (!ok) Fail(what, "");
}

template <typename T>
void CheckEqual(const T& actual, const T& expected, std::string_view what) {
  if (actual == expected) return;
  Fail(what, "  actual:   " + Show(actual) + "\n  expected: " + Show(expected));
}

}  // namespace fuzz
