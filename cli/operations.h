// The table of every operation that lexomat-cli answers: its name, parameters and how it runs.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "cli/request.h"

struct Operation {
  const char* name;
  std::vector<Param> params;
  bool needsBase;  // runs on the global Bot, which then must have a base
  std::function<Response(const Arguments&)> run;
};

// Every operation, in the order --help lists them.
const std::vector<Operation>& Operations();

// The largest number of parameters that an operation has.
std::size_t MostParameters();

// The operation of that name, or nullptr.
const Operation* FindOperation(std::string_view name);

// The operation with its parameters, as --help shows it: "CutDo text razd".
std::string Signature(const Operation& op);
