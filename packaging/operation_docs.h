// The one-line description and the example of every operation, from packaging/operations.tsv,
// which lexomat-cli's help, the manual page and the Python docstrings all show.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct OperationDoc {
  std::string name;
  std::string summary;                   // what it does, one line
  std::vector<std::string> exampleArgs;  // the example's arguments, UTF-8
  std::string exampleResult;             // the first line lexomat-cli prints for them
};

// Every described operation, in the table's order.
const std::vector<OperationDoc>& OperationDocs();

// The description of the operation of that name, or nullptr.
const OperationDoc* FindOperationDoc(std::string_view name);

// The example as a command line and its output: "lexomat-cli NotLang ghbdtn → привет"; an empty
// argument or output shows as "".
std::string ExampleLine(const OperationDoc& doc);
