// An operation's checked arguments and its result values, as every front end hands them over and
// gets them back.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "base/found_question.h"
#include "toolkit/text.h"
#include "toolkit/vtext.h"

namespace operations {

// A checked argument: a Text for the text kinds, an integer for the others.
using Argument = std::variant<lexomat::Text, std::int32_t>;

class Arguments {
 public:
  Arguments() = default;
  explicit Arguments(std::vector<Argument> values) : values_(std::move(values)) {}
  const lexomat::Text& text(std::size_t i) const { return std::get<lexomat::Text>(values_[i]); }
  lexomat::Text& text(std::size_t i) { return std::get<lexomat::Text>(values_[i]); }
  std::int32_t integer(std::size_t i) const { return std::get<std::int32_t>(values_[i]); }
  std::uint32_t pattern(std::size_t i) const { return static_cast<std::uint32_t>(integer(i)); }
  lexomat::Truth flag(std::size_t i) const { return static_cast<lexomat::Truth>(integer(i)); }
  char character(std::size_t i) const { return text(i).view()[0]; }
  void set(std::size_t i, Argument a) { values_[i] = std::move(a); }
  std::size_t size() const { return values_.size(); }
  const Argument& operator[](std::size_t i) const { return values_[i]; }
  void push_back(Argument a) { values_.push_back(std::move(a)); }
  // No arguments, the storage kept for the next ones.
  void clear() { values_.clear(); }

 private:
  std::vector<Argument> values_;
};

// A truth value, which the CLI gives as the integer 1 or 0 and Python as a bool.
struct TruthValue {
  bool value;
};

// A list of texts, each given apart: a question's answers.
using TextList = std::vector<lexomat::Text>;

// The stored question that a message means, its answers and how far the message was from it.
using QuestionMatch = lexomat::FoundQuestion;

// d in the shortest decimal that reads back as d: "0.5", "2".
std::string DecimalOf(double d);

// A result: null, a Text, an integer, a truth value, a list of texts or a found question.
using Value =
    std::variant<std::monostate, lexomat::Text, std::int32_t, TruthValue, TextList, QuestionMatch>;

}  // namespace operations
