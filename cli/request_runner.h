// Runs one checked request and turns what it raises into the protocol's error form.
#pragma once

#include <variant>

#include "cli/failure.h"
#include "cli/operations.h"

using Outcome = std::variant<Response, Failure>;

// Runs op on args; a base operation without a base is refused as "Usage". What the operation
// raises passes to the caller, which turns it into a Failure (see CurrentFailure).
Outcome RunRequest(const Operation& op, const Arguments& args, bool hasBase);
