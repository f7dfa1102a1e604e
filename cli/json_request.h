// Reading one JSON-mode request line as a stream of events, keeping only what an answer uses, so
// that what is built stays small whatever the line holds and nothing recursive walks it.
#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

#include "cli/request.h"

// How deep arrays and objects may nest inside one another in a request line; "[[1]]" nests 2.
constexpr int kMaxNesting = 64;

// {"op": NAME, "args": [...]}: the operation and at most as many arguments as it may take, each a
// scalar (a nested argument only by its kind).
struct JsonRequest {
  const Operation* op;
  nlohmann::json args;  // an array unless the request gave "args" of another kind
};

// The request of line. Raises UsageError for a line that is not valid JSON, holds a number
// beyond double range, nests deeper than kMaxNesting, is not an object, has no string "op" or
// an unknown one, or gives more arguments than any operation takes.
JsonRequest ReadJsonRequest(std::string_view line);
