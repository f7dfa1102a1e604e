#include "cli/json_request.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "cli/operation_suggestions.h"
#include "cli/usage_error.h"

using namespace lexomat;

namespace {

using Json = nlohmann::json;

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

  JsonRequest Request(std::string& id) {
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
    return JsonRequest{found, std::move(args_)};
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

JsonRequest ReadJsonRequest(std::string_view line, std::string& id) {
  RequestEvents events;
  Json::sax_parse(line, &events);
  return events.Request(id);
}
