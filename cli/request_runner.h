// Runs one checked request and turns what it raises into the protocol's error form.
#pragma once

#include <variant>

#include "cli/failure.h"
#include "cli/request.h"

using Outcome = std::variant<Response, Failure>;

// Runs op on args (its in/out arguments changed in place): toolkit operations on a fresh vText, bot
// and storage operations on the one Bot, which has its base only when hasBase (Bot.base is set just
// then). An operation that needs the base is refused as "Usage" without one; Log runs on the bot
// without a base. What the operation raises passes to the caller, which turns it into a Failure
// (see CurrentFailure).
Outcome RunRequest(const Operation& op, Arguments& args, bool hasBase);
