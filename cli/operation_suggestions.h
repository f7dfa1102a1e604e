// The names to offer for a name that names no operation, from the operations' description.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/request.h"

// The operations that name most likely meant, in catalog order: the one it spells in another
// case ("notlang" gives NotLang), else those it begins, from two characters on ("Fix" gives
// FixLayout), and those nearest to it within a few edits, an edit being a letter added,
// dropped or changed or two neighbours swapped, case aside ("NotLnag" gives NotLang). Empty
// when none is near.
std::vector<const Operation*> NearestOperations(std::string_view name);

// "" when no operation is near name, else "; did you mean NotLang?" (", " and " or " between
// several).
std::string DidYouMean(std::string_view name);

// "unknown operation NAME", with DidYouMean(name) after it.
std::string UnknownOperation(std::string_view name);
