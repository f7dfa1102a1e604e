#include "cli/argument_parsing.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "cli/usage_error.h"
#include "toolkit/cp1251.h"
#include "toolkit/errors.h"
#include "unicode/lookalike_folding.h"

using namespace lexomat;

namespace {

using operations::Param;

bool fold_lookalikes = false;

// The codec's refusal of a character becomes a usage error with the codec's own message.
Text Decode(std::string_view utf8) {
  try {
    return cp1251::FromUtf8(utf8);
  } catch (const EConvertError& e) {
    throw UsageError(e.Message().str());
  }
}

// A text argument: folded first when asked, so what is left for the codec to refuse is what
// imitates no letter.
Text DecodeText(std::string_view utf8) {
  return fold_lookalikes ? Decode(lookalike_folding::Fold(utf8)) : Decode(utf8);
}

operations::Argument FromJson(const Param& p, const JsonValue& value) {
  using Kind = JsonValue::Kind;
  if (operations::IsTextKind(p.kind)) {
    if (value.kind != Kind::kString) operations::RefuseType(p);
    return operations::CheckText(p, DecodeText(value.string));
  }
  if (p.kind == operations::ParamKind::kFlag && value.kind == Kind::kBoolean) {
    return operations::CheckInteger(p, value.boolean ? 1 : 0);
  }
  if (value.kind == Kind::kUnsigned) {
    if (value.unsignedInteger >
        static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      operations::RefuseOutOfRange(p);
    }
    return operations::CheckInteger(p, static_cast<std::int64_t>(value.unsignedInteger));
  }
  // A whole number beyond 64 bits reaches here as a double: out of range, as it is in Python.
  if (value.kind == Kind::kFloat && std::fabs(value.number) >= 0x1p63) {
    operations::RefuseOutOfRange(p);
  }
  if (value.kind != Kind::kInteger) operations::RefuseType(p);
  return operations::CheckInteger(p, value.integer);
}

// Decimal with an optional leading minus, nothing else.
operations::Argument FromWord(const Param& p, const std::string& word) {
  if (operations::IsTextKind(p.kind)) return operations::CheckText(p, DecodeText(word));
  std::int64_t v = 0;
  const char* end = word.data() + word.size();
  const auto [stop, ec] = std::from_chars(word.data(), end, v);
  if (word.empty() || word[0] == '+' || ec == std::errc::invalid_argument || stop != end) {
    throw UsageError(std::string("argument ") + p.name + " must be a decimal integer");
  }
  if (ec == std::errc::result_out_of_range) operations::RefuseOutOfRange(p);
  return operations::CheckInteger(p, v);
}

// The description's refusals are usage errors here.
template <class F>
Arguments Checked(F each) {
  try {
    return each();
  } catch (const operations::Refusal& r) {
    throw UsageError(r.what());
  }
}

}  // namespace

void FoldLookalikes(bool on) {
  fold_lookalikes = on;
}

Text BaseFileName(std::string_view utf8) {
  Text name;
  try {
    name = Decode(utf8);
  } catch (const UsageError& e) {
    throw UsageError(std::string("--base: ") + e.what());
  }
  if (!cp1251::IsFileName(name)) {
    throw UsageError("--base holds a zero byte, which would cut the file name short");
  }
  return name;
}

void ArgumentsFromJson(const JsonRequest& request, Arguments& values) {
  const Operation& op = *request.op;
  if (request.argsKind != JsonValue::Kind::kArray) throw UsageError("\"args\" must be an array");
  values.clear();
  try {
    if (request.args.size() != op.params.size()) operations::RefuseCount(op, request.args.size());
    for (std::size_t i = 0; i < request.args.size(); ++i) {
      values.push_back(FromJson(op.params[i], request.args[i]));
    }
  } catch (const operations::Refusal& r) {
    throw UsageError(r.what());
  }
}

Arguments ArgumentsFromWords(const Operation& op, const std::vector<std::string>& words) {
  return Checked([&] {
    if (words.size() != op.params.size()) operations::RefuseCount(op, words.size());
    Arguments values;
    for (std::size_t i = 0; i < words.size(); ++i)
      values.push_back(FromWord(op.params[i], words[i]));
    return values;
  });
}
