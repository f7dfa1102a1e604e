// Why a request of the CLI gave no response: its kind, which the JSON answer names by the
// protocol's type and the plain mode turns into its exit code, and a message in UTF-8.
#pragma once

#include <string>

enum class FailureKind {
  kUsage,             // a refused request: bad JSON, wrong arguments, limits, memory running out
  kRangeError,        // the operation raised ERangeError
  kConvertError,      // the operation raised EConvertError
  kIniFileException,  // the operation raised EIniFileException
};

struct Failure {
  FailureKind kind;
  std::string message;
  std::string reason = {};  // why a write failed (EIniFileException), beside the message; or empty
  int error = 0;            // the errno value that goes with reason, or 0
};

// The protocol's name of kind: "Usage", "ERangeError", "EConvertError", "EIniFileException".
const char* TypeName(FailureKind kind);

// The failure that the exception being handled stands for; call it only inside a catch block.
// The library's exceptions keep their kinds and messages, UsageError is a refusal, and
// everything else (memory running out, the JSON and standard libraries' exceptions) becomes a
// refusal too, so that no request ends the process.
Failure CurrentFailure();
