// One operation as one Python callable: under the library's name with the library's parameter
// names, or in the English form that its entry's Python face gives.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "operations/operation.h"
#include "toolkit/byte_map.h"

struct Binding {
  const operations::Operation* op;
  std::string name;                                 // the callable's name: "PosOtDo", "tail"
  std::string qualifiedName;                        // "vText.PosOtDo", as messages name it
  std::vector<std::string> keywords;                // one per parameter of op
  std::vector<operations::PythonDefault> defaults;  // one per parameter of op
  bool english = false;
  // The map of an operation that maps each byte alone, which a call then runs itself.
  std::shared_ptr<const lexomat::ByteMap> byteMap;
  // Worked out once, not on every call: the parameters that positional arguments fill, in
  // order, and whether any takes text (TakesText).
  std::vector<std::size_t> positional;
  bool takesText = false;

  bool LeftOut(std::size_t i) const { return defaults[i] == operations::PythonDefault::kLeftOut; }
  // Whether the parameter may be left out of a call: a default, or a text its entry lets go empty.
  bool Optional(std::size_t i) const;
};

// The library's form: every parameter required but a text its entry lets go empty. owner is the
// class's name, or "" for a module function.
Binding LibraryBinding(const operations::Operation& op, const std::string& owner);

// The English form of an operation whose Python face has a name.
Binding EnglishBinding(const operations::Operation& op, const std::string& owner);

// Whether any parameter of op takes a text other than a file name, which is read as it stands.
bool TakesText(const operations::Operation& op);
