#include "cli/testing/reference_json_request.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "cli/operation_suggestions.h"
#include "cli/usage_error.h"

using namespace lexomat;

namespace {

using Json = nlohmann::json;

JsonValue::Kind KindOf(const Json& v) {
  using Kind = JsonValue::Kind;
  if (v.is_boolean()) return Kind::kBoolean;
  if (v.is_number_unsigned()) return Kind::kUnsigned;
  if (v.is_number_integer()) return Kind::kInteger;
  if (v.is_number_float()) return Kind::kFloat;
  if (v.is_string()) return Kind::kString;
  if (v.is_array()) return Kind::kArray;
  if (v.is_object()) return Kind::kObject;
  return Kind::kNull;
}

// A key as a message quotes it: in JSON, cut short when long.
std::string Shown(const std::string& key) {
  constexpr std::size_t kLongest = 40;
  return Json(key.size() <= kLongest ? key : key.substr(0, kLongest) + "...")
      .dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The events of one line; values are placed only where a request keeps them.
class RequestEvents : public nlohmann::json_sax<Json> {
 public:
  bool null() override { return Place(nullptr); }
  bool boolean(bool b) override { return Place(b); }
  bool number_integer(number_integer_t n) override { return Place(n); }
  bool number_unsigned(number_unsigned_t n) override { return Place(n); }
  bool number_float(number_float_t x, const string_t&) override { return Place(x); }
  bool string(string_t& s) override { return Place(std::move(s)); }
  bool binary(binary_t&) override { return Place(nullptr); }  // not part of JSON text

  bool start_object(std::size_t) override { return Open(Json::object()); }
  bool start_array(std::size_t) override { return Open(Json::array()); }
  bool end_object() override { return Close(); }
  bool end_array() override { return Close(); }

  bool key(string_t& k) override {
    if (depth_ != 1) return true;
    key_ = std::move(k);
    const auto known = std::ranges::find(kKeys, key_);
    if (known == std::end(kKeys)) {
      Refuse("unknown key " + Shown(key_) +
             " in the request; it takes \"op\", \"args\" and \"id\"");
    } else if (seen_[known - std::begin(kKeys)]) {
      Refuse("the request gives " + Shown(key_) + " twice");
    } else {
      seen_[known - std::begin(kKeys)] = true;
    }
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
    // The lexer's only range error: a number beyond double range, such as 1e400.
    if (e.id == 406) throw UsageError("a number in the line lies beyond the range of a double");
    throw UsageError("the line is not valid JSON");
  }

  // The request, its strings kept in strings.
  void Request(std::string& id, std::deque<std::string>& strings, JsonRequest& request) {
    if (!isObject_) throw UsageError("a request must be a JSON object");
    if (seen_[kId]) {
      if (!id_.is_string() && !id_.is_number_integer()) {
        throw UsageError("\"id\" must be a string or an integer");
      }
      id = id_.dump();
    }
    if (!refusal_.empty()) throw UsageError(refusal_);
    if (!op_.is_string()) throw UsageError("\"op\" must be a string");
    const std::string& name = op_.get_ref<const std::string&>();
    const Operation* found = operations::FindOperation(name);
    if (found == nullptr) throw UsageError("unknown operation " + op_.dump() + DidYouMean(name));
    request.op = found;
    request.argsKind = KindOf(args_);
    request.args.clear();
    if (!args_.is_array()) return;
    for (const Json& a : args_) {
      JsonValue v;
      v.kind = KindOf(a);
      if (a.is_boolean()) v.boolean = a.get<bool>();
      if (v.kind == JsonValue::Kind::kUnsigned) v.unsignedInteger = a.get<std::uint64_t>();
      if (v.kind == JsonValue::Kind::kInteger) v.integer = a.get<std::int64_t>();
      if (v.kind == JsonValue::Kind::kFloat) v.number = a.get<double>();
      if (a.is_string()) v.string = strings.emplace_back(a.get<std::string>());
      request.args.push_back(v);
    }
  }

 private:
  // A value (a container only as its empty kind) at the current depth.
  bool Place(Json value) {
    if (depth_ == 0) {
      isObject_ = value.is_object();
    } else if (depth_ == 1 && isObject_ && key_ == "op") {
      op_ = std::move(value);
    } else if (depth_ == 1 && isObject_ && key_ == "args") {
      args_ = std::move(value);
      inArgs_ = args_.is_array();
    } else if (depth_ == 1 && isObject_ && key_ == "id") {
      id_ = std::move(value);
    } else if (depth_ == 2 && inArgs_) {
      if (args_.size() == operations::MostParameters()) {
        Refuse("\"args\" holds more arguments than any operation takes (" +
               std::to_string(operations::MostParameters()) + ")");
        inArgs_ = false;
        return true;
      }
      args_.push_back(std::move(value));
    }
    return true;
  }

  bool Open(Json kind) {
    Place(std::move(kind));
    if (++depth_ > kMaxNesting) {
      throw UsageError("the line nests deeper than " + std::to_string(kMaxNesting) + " levels");
    }
    return true;
  }

  bool Close() {
    if (--depth_ == 1) inArgs_ = false;
    return true;
  }

  // The first reason to refuse a well-formed request, kept until the line has been read whole.
  void Refuse(std::string why) {
    if (refusal_.empty()) refusal_ = std::move(why);
  }

  static constexpr std::string_view kKeys[] = {"op", "args", "id"};
  static constexpr std::size_t kId = 2;

  int depth_ = 0;
  bool isObject_ = false;
  std::string key_;  // the last key of the request object
  bool seen_[std::size(kKeys)] = {};
  Json op_;  // null until the request names one
  Json id_;
  Json args_ = Json::array();
  bool inArgs_ = false;  // inside the "args" array, whose elements are kept
  std::string refusal_;
};

}  // namespace

const JsonRequest& ReferenceRequestReader::Read(std::string_view line, std::string& id) {
  RequestEvents events;
  Json::sax_parse(line, &events);
  strings_.clear();
  events.Request(id, strings_, request_);
  return request_;
}

namespace {

template <class Reader>
std::string ReadingOf(Reader& reader, const std::string& line) {
  std::string id;
  try {
    const JsonRequest& r = reader.Read(line, id);
    std::string s = std::string("op ") + r.op->name + " args " +
                    std::to_string(static_cast<int>(r.argsKind)) + " [";
    for (const JsonValue& v : r.args) {
      char number[64];
      std::snprintf(number, sizeof number, "%a", v.number);
      s += std::to_string(static_cast<int>(v.kind)) + ":" + (v.boolean ? "t" : "f") + ":" +
           std::to_string(v.integer) + ":" + std::to_string(v.unsignedInteger) + ":" + number +
           ":" + std::string(v.string) + ",";
    }
    return s + "] id " + id;
  } catch (const UsageError& e) {
    return std::string("refused: ") + e.what() + " id " + id;
  }
}

}  // namespace

std::string ReadingDifference(RequestReader& reader, ReferenceRequestReader& reference,
                              const std::string& line) {
  static const std::string kNotJson = "refused: the line is not valid JSON id ";
  const std::string expected = ReadingOf(reference, line);
  std::string read = ReadingOf(reader, line);
  const std::size_t zero = line.find('\0');
  if (zero != std::string::npos && expected != kNotJson && read == kNotJson) {
    read = ReadingOf(reader, line.substr(0, zero));
  }
  return read == expected ? "" : "reader: " + read + "\nreference: " + expected;
}
