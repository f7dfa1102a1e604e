// Reading one JSON-mode request line as a stream of events, keeping only what an answer uses, so
// that what is built stays small whatever the line holds and nothing recursive walks it.
#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

#include "cli/request.h"

// How deep arrays and objects may nest inside one another in a request line; "[[1]]" nests 2.
constexpr int kMaxNesting = 64;

// {"op": NAME, "args": [...], "id": ID}: the operation and at most as many arguments as it may
// take, each a scalar (a nested argument only by its kind). "args" may be left out when there
// are none; "id", a string or an integer that the answer echoes, may be left out too.
struct JsonRequest {
  const Operation* op;
  nlohmann::json args;  // an array unless the request gave "args" of another kind
};

// The request of line. Raises UsageError for a line that is not valid JSON, holds a number
// beyond double range, nests deeper than kMaxNesting, is not an object, gives a key twice or a
// key other than "op", "args" and "id", has no string "op" or an unknown one, an "id" that is
// neither a string nor an integer, or more arguments than any operation takes. Sets id to the
// request's "id" as JSON text (empty when it has none) as soon as the line is known to be a
// well-formed object, so that a refusal of its content can echo it too.
JsonRequest ReadJsonRequest(std::string_view line, std::string& id);
