// One request of the CLI as the operations see it: the operation of the description, its checked
// arguments, and the answer printed or sent back.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "operations/operation.h"

using operations::Arguments;
using operations::Operation;
using operations::TruthValue;
using operations::Value;

struct Response {
  Value ok;
  std::vector<std::pair<std::string, Value>> fields;  // in the order they are printed
};
