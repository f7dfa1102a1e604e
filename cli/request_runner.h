// Runs one checked request and turns what it raises into the protocol's error form.
#pragma once

#include <string>
#include <variant>

#include "cli/operations.h"

// A request that did not give a response: the class of what it raised ("ERangeError",
// "EConvertError", "EIniFileException", or "Usage" for a refusal) and its message in UTF-8.
struct Failure {
  std::string type;
  std::string message;
};

using Outcome = std::variant<Response, Failure>;

// Runs op on args; a base operation without a base is refused as "Usage".
Outcome RunRequest(const Operation& op, const Arguments& args, bool hasBase);
