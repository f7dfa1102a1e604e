// The docstrings of the module's operations: the description table's line and example, plus what
// the Python form adds (its returned tuple, say).
#pragma once

#include <string_view>

// "what it does.\n\n" + pythonNote + "\n\nExample: lexomat-cli NAME ARGS → RESULT", empty parts
// left out; kept for the process, as pybind11 wants its docstrings.
const char* Doc(std::string_view name, std::string_view pythonNote = {});
