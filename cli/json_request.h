// Reading one JSON-mode request line: a strict JSON reader of its own that builds nothing but
// what an answer uses, in storage kept from line to line, so that a request costs no allocation
// once the reader has seen lines as long, and nothing recursive walks what a line nests beyond
// kMaxNesting.
//
// Strict as RFC 8259 and as nlohmann::json's parser, which the tests hold it to: whitespace is
// blank, tab, CR and LF; a leading UTF-8 byte order mark is skipped; strings are UTF-8 (no
// overlong forms, no surrogates, nothing beyond U+10FFFF), without raw control characters, with
// the escapes \" \\ \/ \b \f \n \r \t and \uXXXX (surrogates only in pairs); numbers are
// -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?; nothing may follow the one top-level value.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli/request.h"

// How deep arrays and objects may nest inside one another in a request line; "[[1]]" nests 2.
constexpr int kMaxNesting = 64;

// A value of a request line, a container only by its kind.
struct JsonValue {
  enum class Kind { kNull, kBoolean, kInteger, kUnsigned, kFloat, kString, kArray, kObject };
  Kind kind = Kind::kNull;
  bool boolean = false;
  std::int64_t integer = 0;           // kInteger: a negative whole number in 64 bits
  std::uint64_t unsignedInteger = 0;  // kUnsigned: a whole number from 0 in 64 bits
  double number = 0;                  // kFloat: any other number, as a double
  std::string_view string;            // kString: UTF-8, its escapes undone
};

// {"op": NAME, "args": [...], "id": ID}: the operation and at most as many arguments as any
// operation takes, each a scalar (a nested argument only by its kind). "args" may be left out
// when there are none; "id", a string or an integer that the answer echoes, may be left out too.
struct JsonRequest {
  const Operation* op = nullptr;
  JsonValue::Kind argsKind = JsonValue::Kind::kArray;  // what "args" was; an array when absent
  std::vector<JsonValue> args;
};

// Reads request lines one after the other; what Read returns lives until the next Read, and
// points into the line, which must live as long.
class RequestReader {
 public:
  // The request of line. Raises UsageError for a line that is not valid JSON, holds a number
  // beyond double range, nests deeper than kMaxNesting (each as soon as it is met, in the order
  // of the line), is not an object, gives a key twice or a key other than "op", "args" and "id",
  // has no string "op" or an unknown one, an "id" that is neither a string nor an integer, or
  // more arguments than any operation takes. Sets id to the request's "id" as JSON text (empty
  // when it has none) as soon as the line is known to be a well-formed object, so that a
  // refusal of its content can echo it too.
  const JsonRequest& Read(std::string_view line, std::string& id);

 private:
  void Value();
  void Object();
  void Array();
  std::string_view String();
  void Escape();
  char32_t Hex4();
  void Number(JsonValue& v);
  void Literal(std::string_view word);
  void SkipBlanks();
  // Keeps v where the request uses a value at the current place.
  void Place(const JsonValue& v);
  void Key(std::string_view key);
  void Open(JsonValue::Kind kind);
  void Close();
  void Refuse(std::string why);
  [[noreturn]] static void NotJson();
  void Finish(std::string& id);

  const char* at_ = nullptr;
  const char* end_ = nullptr;
  std::string unescaped_;  // the strings with escapes, undone; never reallocated within a line
  std::string token_;      // a number handed to strtod
  int depth_ = 0;
  bool isObject_ = false;
  std::string_view key_;  // the last key of the request object
  bool seen_[3] = {};     // which of "op", "args", "id" the request gave
  JsonValue op_, id_;
  bool inArgs_ = false;  // inside the "args" array, whose elements are kept
  std::string refusal_;
  JsonRequest request_;
};
