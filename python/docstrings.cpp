#include "python/docstrings.h"

#include <list>
#include <string>

#include "packaging/operation_docs.h"

const char* Doc(std::string_view name, std::string_view pythonNote) {
  static std::list<std::string> kept;  // a list never moves its strings
  const OperationDoc* doc = FindOperationDoc(name);
  std::string s = doc == nullptr ? std::string() : doc->summary + ".";
  if (!pythonNote.empty()) s += "\n\n" + std::string(pythonNote);
  if (doc != nullptr) s += "\n\nExample: " + ExampleLine(*doc);
  return kept.emplace_back(std::move(s)).c_str();
}
