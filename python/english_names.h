// The English names under which the module offers the operations besides the library's own:
// module functions for those that keep no state, methods of vBot for the bot's. One entry per
// operation, with English, snake_case parameter names; an entry may leave out an in/out
// argument that a caller always starts empty (AntiAntibot's changed), give a trailing flag its
// usual value, and refuse input that the library's operation would turn down without a word.
#pragma once

#include <string_view>
#include <vector>

#include "operations/arguments.h"

namespace english_names {

// The default of a parameter in the English form.
enum class Default {
  kNone,     // required (or, for a text the description lets go empty, "")
  kFalse,    // a flag, False unless given
  kTrue,     // a flag, True unless given
  kLeftOut,  // not a parameter at all: the operation gets its empty or zero value
};

struct Param {
  const char* name;
  Default fallback = Default::kNone;
};

struct Entry {
  const char* operation;      // the library's name, as in the description
  const char* name;           // the English name
  std::vector<Param> params;  // one per parameter of the operation, in its order
  // Raises a Refusal (ValueError in Python) for input that the operation would refuse by a
  // plain 0 or cut short; nullptr where there is none.
  void (*refuse)(const operations::Arguments&) = nullptr;
  const char* refuses = nullptr;  // what it refuses, for the docstring: "question holds ..."
};

// Every entry; each operation of the description that keeps no state, and each of the bot's,
// has one.
const std::vector<Entry>& Entries();

// The entry of the operation of that name, or nullptr.
const Entry* EntryOf(std::string_view operation);

}  // namespace english_names
