// A request that the CLI refuses before any operation runs: bad JSON, an unknown operation,
// arguments of the wrong number, type or range.
#pragma once

#include <stdexcept>
#include <string>

class UsageError : public std::runtime_error {
 public:
  explicit UsageError(const std::string& message) : std::runtime_error(message) {}
};
