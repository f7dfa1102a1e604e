#include "cli/json_request.h"

#include <locale.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>

#include "cli/json_string.h"
#include "cli/operation_suggestions.h"
#include "cli/usage_error.h"

using namespace lexomat;

namespace {

using Kind = JsonValue::Kind;

constexpr std::string_view kKeys[] = {"op", "args", "id"};
constexpr std::size_t kId = 2;

// A key as a message quotes it: in JSON, cut short when long.
std::string Shown(std::string_view key) {
  constexpr std::size_t kLongest = 40;
  std::string s;
  AppendJsonString(
      s, key.size() <= kLongest ? std::string(key) : std::string(key.substr(0, kLongest)) + "...");
  return s;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The length of the well-formed UTF-8 sequence that begins at p (lead byte 0x80 or more), or 0.
std::size_t Utf8Length(const unsigned char* p, const unsigned char* end) {
  const auto in = [&](std::size_t i, unsigned char low, unsigned char high) {
    return p + i < end && p[i] >= low && p[i] <= high;
  };
  const unsigned char b = p[0];
  if (b >= 0xC2 && b <= 0xDF) return in(1, 0x80, 0xBF) ? 2 : 0;
  if (b == 0xE0) return in(1, 0xA0, 0xBF) && in(2, 0x80, 0xBF) ? 3 : 0;
  if ((b >= 0xE1 && b <= 0xEC) || b == 0xEE || b == 0xEF) {
    return in(1, 0x80, 0xBF) && in(2, 0x80, 0xBF) ? 3 : 0;
  }
  if (b == 0xED) return in(1, 0x80, 0x9F) && in(2, 0x80, 0xBF) ? 3 : 0;
  if (b == 0xF0) return in(1, 0x90, 0xBF) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
  if (b >= 0xF1 && b <= 0xF3) {
    return in(1, 0x80, 0xBF) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
  }
  if (b == 0xF4) return in(1, 0x80, 0x8F) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
  return 0;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// strtod in the C locale, whatever locale the process has set: JSON's decimal point is '.'.
double ParseDouble(const std::string& token) {
  static const locale_t c = ::newlocale(LC_ALL_MASK, "C", locale_t{});
  return ::strtod_l(token.c_str(), nullptr, c);
}

}  // namespace

const JsonRequest& RequestReader::Read(std::string_view line, std::string& id) {
  at_ = line.data();
  end_ = line.data() + line.size();
  // Escapes only shorten a string, so the strings fit in the line's length without moving.
  unescaped_.clear();
  unescaped_.reserve(line.size());
  depth_ = 0;
  isObject_ = false;
  key_ = {};
  std::fill(std::begin(seen_), std::end(seen_), false);
  op_ = id_ = JsonValue{};
  inArgs_ = false;
  refusal_.clear();
  request_.op = nullptr;
  request_.argsKind = Kind::kArray;
  request_.args.clear();

  if (line.starts_with("\xEF\xBB\xBF")) {
    at_ += 3;
  } else if (line.starts_with('\xEF')) {
    NotJson();
  }
  SkipBlanks();
  Value();
  SkipBlanks();
  if (at_ != end_) NotJson();
  Finish(id);
  return request_;
}

void RequestReader::NotJson() {
  throw UsageError("the line is not valid JSON");
}

void RequestReader::SkipBlanks() {
  while (at_ != end_ && (*at_ == ' ' || *at_ == '\t' || *at_ == '\n' || *at_ == '\r')) ++at_;
}

void RequestReader::Value() {
  if (at_ == end_) NotJson();
  JsonValue v;
  switch (*at_) {
    case '{':
      return Object();
    case '[':
      return Array();
    case '"':
      v.kind = Kind::kString;
      v.string = String();
      break;
    case 't':
      Literal("true");
      v.kind = Kind::kBoolean;
      v.boolean = true;
      break;
    case 'f':
      Literal("false");
      v.kind = Kind::kBoolean;
      break;
    case 'n':
      Literal("null");
      break;
    default:
      Number(v);
  }
  Place(v);
}

void RequestReader::Literal(std::string_view word) {
  if (static_cast<std::size_t>(end_ - at_) < word.size() ||
      std::string_view(at_, word.size()) != word) {
    NotJson();
  }
  at_ += word.size();
}

void RequestReader::Object() {
  Open(Kind::kObject);
  ++at_;
  SkipBlanks();
  if (at_ != end_ && *at_ == '}') {
    ++at_;
    return Close();
  }
  for (;;) {
    if (at_ == end_ || *at_ != '"') NotJson();
    const std::string_view key = String();
    SkipBlanks();
    if (at_ == end_ || *at_ != ':') NotJson();
    ++at_;
    Key(key);
    SkipBlanks();
    Value();
    SkipBlanks();
    if (at_ == end_) NotJson();
    if (*at_ == '}') {
      ++at_;
      return Close();
    }
    if (*at_ != ',') NotJson();
    ++at_;
    SkipBlanks();
  }
}

void RequestReader::Array() {
  Open(Kind::kArray);
  ++at_;
  SkipBlanks();
  if (at_ != end_ && *at_ == ']') {
    ++at_;
    return Close();
  }
  for (;;) {
    Value();
    SkipBlanks();
    if (at_ == end_) NotJson();
    if (*at_ == ']') {
      ++at_;
      return Close();
    }
    if (*at_ != ',') NotJson();
    ++at_;
    SkipBlanks();
  }
}

// A string from its opening quote: a view of the line when it has no escape, else of its
// unescaped copy.
std::string_view RequestReader::String() {
  const char* begin = ++at_;
  const char* copied = nullptr;  // up to where the line is copied, once an escape came
  const std::size_t start = unescaped_.size();
  for (;;) {
    // A run of plain ASCII bytes.
    while (at_ != end_ && *at_ != '"' && *at_ != '\\' && static_cast<unsigned char>(*at_) >= 0x20 &&
           static_cast<unsigned char>(*at_) < 0x80) {
      ++at_;
    }
    if (at_ == end_) NotJson();
    const auto c = static_cast<unsigned char>(*at_);
    if (c == '"') {
      if (copied == nullptr) return std::string_view(begin, at_++ - begin);
      unescaped_.append(copied, at_++);
      return std::string_view(unescaped_).substr(start);
    }
    if (c < 0x20) NotJson();
    if (c >= 0x80) {
      const std::size_t n = Utf8Length(reinterpret_cast<const unsigned char*>(at_),
                                       reinterpret_cast<const unsigned char*>(end_));
      if (n == 0) NotJson();
      at_ += n;
      continue;
    }
    unescaped_.append(copied != nullptr ? copied : begin, at_);
    Escape();
    copied = at_;
  }
}

// The escape at the backslash at_, undone onto unescaped_.
void RequestReader::Escape() {
  if (++at_ == end_) NotJson();
  const char e = *at_++;
  switch (e) {
    case '"':
    case '\\':
    case '/':
      unescaped_ += e;
      return;
    case 'b':
      unescaped_ += '\b';
      return;
    case 'f':
      unescaped_ += '\f';
      return;
    case 'n':
      unescaped_ += '\n';
      return;
    case 'r':
      unescaped_ += '\r';
      return;
    case 't':
      unescaped_ += '\t';
      return;
    case 'u':
      break;
    default:
      NotJson();
  }
  char32_t cp = Hex4();
  if (cp >= 0xDC00 && cp <= 0xDFFF) NotJson();
  if (cp >= 0xD800 && cp <= 0xDBFF) {
    if (end_ - at_ < 2 || at_[0] != '\\' || at_[1] != 'u') NotJson();
    at_ += 2;
    const char32_t low = Hex4();
    if (low < 0xDC00 || low > 0xDFFF) NotJson();
    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
  }
  AppendUtf8(unescaped_, cp);
}

char32_t RequestReader::Hex4() {
  if (end_ - at_ < 4) NotJson();
  char32_t v = 0;
  for (int i = 0; i < 4; ++i) {
    const int h = HexValue(*at_++);
    if (h < 0) NotJson();
    v = v * 16 + static_cast<char32_t>(h);
  }
  return v;
}

// A number: a whole one in 64 bits as an integer (from 0 on unsigned), any other as a double;
// a double beyond range is refused with a reason of its own.
void RequestReader::Number(JsonValue& v) {
  const char* begin = at_;
  const bool negative = *at_ == '-';
  if (negative) ++at_;
  if (at_ == end_ || !IsDigit(*at_)) NotJson();
  bool whole = true;
  if (*at_ == '0') {
    ++at_;
  } else {
    while (at_ != end_ && IsDigit(*at_)) ++at_;
  }
  if (at_ != end_ && *at_ == '.') {
    whole = false;
    if (++at_ == end_ || !IsDigit(*at_)) NotJson();
    while (at_ != end_ && IsDigit(*at_)) ++at_;
  }
  if (at_ != end_ && (*at_ == 'e' || *at_ == 'E')) {
    whole = false;
    if (++at_ != end_ && (*at_ == '+' || *at_ == '-')) ++at_;
    if (at_ == end_ || !IsDigit(*at_)) NotJson();
    while (at_ != end_ && IsDigit(*at_)) ++at_;
  }
  if (whole) {
    // The digits' value, unless it overflows 64 bits; a negative one must fit in int64.
    std::uint64_t u = 0;
    bool fits = true;
    for (const char* d = begin + (negative ? 1 : 0); d != at_ && fits; ++d) {
      const auto digit = static_cast<std::uint64_t>(*d - '0');
      fits = u <= (UINT64_MAX - digit) / 10;
      u = u * 10 + digit;
    }
    if (fits && !negative) {
      v.kind = Kind::kUnsigned;
      v.unsignedInteger = u;
      return;
    }
    if (fits && u <= static_cast<std::uint64_t>(INT64_MAX) + 1) {
      v.kind = Kind::kInteger;
      v.integer = static_cast<std::int64_t>(0 - u);
      return;
    }
  }
  token_.assign(begin, at_);
  v.kind = Kind::kFloat;
  v.number = ParseDouble(token_);
  if (!std::isfinite(v.number)) {
    throw UsageError("a number in the line lies beyond the range of a double");
  }
}

void RequestReader::Key(std::string_view key) {
  if (depth_ != 1) return;
  key_ = key;
  const auto known = std::ranges::find(kKeys, key);
  if (known == std::end(kKeys)) {
    Refuse("unknown key " + Shown(key) + " in the request; it takes \"op\", \"args\" and \"id\"");
  } else if (seen_[known - std::begin(kKeys)]) {
    Refuse("the request gives " + Shown(key) + " twice");
  } else {
    seen_[known - std::begin(kKeys)] = true;
  }
}

void RequestReader::Place(const JsonValue& v) {
  if (depth_ == 0) {
    isObject_ = v.kind == Kind::kObject;
  } else if (depth_ == 1 && isObject_ && key_ == "op") {
    op_ = v;
  } else if (depth_ == 1 && isObject_ && key_ == "args") {
    request_.argsKind = v.kind;
    request_.args.clear();
    inArgs_ = v.kind == Kind::kArray;
  } else if (depth_ == 1 && isObject_ && key_ == "id") {
    id_ = v;
  } else if (depth_ == 2 && inArgs_) {
    if (request_.args.size() == operations::MostParameters()) {
      Refuse("\"args\" holds more arguments than any operation takes (" +
             std::to_string(operations::MostParameters()) + ")");
      inArgs_ = false;
      return;
    }
    request_.args.push_back(v);
  }
}

void RequestReader::Open(Kind kind) {
  JsonValue v;
  v.kind = kind;
  Place(v);
  if (++depth_ > kMaxNesting) {
    throw UsageError("the line nests deeper than " + std::to_string(kMaxNesting) + " levels");
  }
}

void RequestReader::Close() {
  if (--depth_ == 1) inArgs_ = false;
}

// The first reason to refuse a well-formed request, kept until the line has been read whole.
void RequestReader::Refuse(std::string why) {
  if (refusal_.empty()) refusal_ = std::move(why);
}

void RequestReader::Finish(std::string& id) {
  if (!isObject_) throw UsageError("a request must be a JSON object");
  if (seen_[kId]) {
    if (id_.kind == Kind::kString) {
      AppendJsonString(id, id_.string);
    } else if (id_.kind == Kind::kUnsigned) {
      id = std::to_string(id_.unsignedInteger);
    } else if (id_.kind == Kind::kInteger) {
      id = std::to_string(id_.integer);
    } else {
      throw UsageError("\"id\" must be a string or an integer");
    }
  }
  if (!refusal_.empty()) throw UsageError(refusal_);
  if (op_.kind != Kind::kString) throw UsageError("\"op\" must be a string");
  request_.op = operations::FindOperation(op_.string);
  if (request_.op == nullptr) {
    std::string name;
    AppendJsonString(name, op_.string);
    throw UsageError("unknown operation " + name + DidYouMean(op_.string));
  }
}
