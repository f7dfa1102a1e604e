// How Python offers an operation beside its library name: the English name, each parameter's
// keyword and default, the docstring, an example and what Python refuses that the library's form
// lets pass. It is part of the operation's entry, so an operation is described once.
#pragma once

#include <cstddef>
#include <vector>

#include "operations/arguments.h"

namespace operations {

struct Operation;

// A parameter's default in the English form.
enum class PythonDefault {
  kRequired,  // given by the caller ("" for a text the entry lets go empty)
  kFalse,     // a flag, False unless given
  kTrue,      // a flag, True unless given
  kLeftOut,   // no parameter at all: the operation gets its empty or zero value
};

// One parameter of the English form, bound to the library's parameter of that name.
struct PythonParam {
  const char* param;  // the library's name: "from"
  const char* name;   // the English keyword: "first"
  PythonDefault fallback = PythonDefault::kRequired;
};

// Raises a Refusal (kValue) for input that the library's form would turn down by a plain 0 or
// cut short, naming the parameter by its English keyword.
using PythonCheck = void (*)(const Operation&, const Arguments&);

struct PythonFace {
  const char* name = nullptr;  // the English name; nullptr: only the library's name
  std::vector<PythonParam> params;
  // The docstring's text after the signature: a summary line, then what a caller needs to know,
  // in the English form's keywords (the library's parameter names when the face has no name).
  const char* doc = nullptr;
  // The English form's call with every argument of a call of two or more given by keyword
  // (through "bot." for a bot operation) and the repr of what it gives ("" for None). A bot's
  // base holds кот with the answers мяу and гав, as for the command line's examples.
  const char* example = nullptr;
  const char* exampleResult = nullptr;
  PythonCheck check = nullptr;
  // What the library's form does with what check refuses, for its docstring: "gives False".
  const char* libraryRefusal = nullptr;
};

// The English form's parameter bound to op's parameter i; nullptr when the face names none.
const PythonParam* PythonParamOf(const Operation& op, std::size_t i);

// The English keyword of op's parameter i: its PythonParam's name, else the library's name.
const char* KeywordOf(const Operation& op, std::size_t i);

}  // namespace operations
