#include "cli/request_runner.h"

#include <string>

Outcome RunRequest(const Operation& op, const Arguments& args, bool hasBase) {
  if (op.needsBase && !hasBase) {
    return Failure{FailureKind::kUsage,
                   std::string(op.name) + " needs a base: start with --base PATH"};
  }
  return op.run(args);
}
