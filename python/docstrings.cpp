#include "python/docstrings.h"

#include <list>
#include <string>

#include "operations/operation.h"

const char* Doc(std::string_view name, std::string_view pythonNote) {
  static std::list<std::string> kept;  // a list never moves its strings
  const operations::Operation* op = operations::FindOperation(name);
  std::string s = op == nullptr ? std::string() : std::string(op->summary) + ".";
  if (!pythonNote.empty()) s += "\n\n" + std::string(pythonNote);
  if (op != nullptr) s += "\n\nExample: " + operations::ExampleLine(*op);
  return kept.emplace_back(std::move(s)).c_str();
}
