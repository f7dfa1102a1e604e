#include "cli/request_runner.h"

#include "toolkit/cp1251.h"
#include "toolkit/errors.h"

namespace {

Failure FailureOf(const char* type, const Exception& e) {
  return Failure{type, cp1251::ToUtf8(e.Message())};
}

}  // namespace

Outcome RunRequest(const Operation& op, const Arguments& args, bool hasBase) {
  if (op.needsBase && !hasBase) {
    return Failure{"Usage", std::string(op.name) + " needs a base: start with --base PATH"};
  }
  // Only the library's own exception classes are part of the protocol; anything else is a
  // fault of the program and is left to end it.
  try {
    return op.run(args);
  } catch (const ERangeError& e) {
    return FailureOf("ERangeError", e);
  } catch (const EConvertError& e) {
    return FailureOf("EConvertError", e);
  } catch (const EIniFileException& e) {
    return FailureOf("EIniFileException", e);
  }
}
