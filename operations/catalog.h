// The entries of the description, built once by Operations().
#pragma once

#include <vector>

#include "operations/operation.h"

namespace operations {

std::vector<Operation> Catalog();

}  // namespace operations
