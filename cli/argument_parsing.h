// A request's arguments from JSON values or from the command line's UTF-8 words, checked by the
// description's rules. Every refusal raises UsageError with the reason.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/json_request.h"
#include "cli/request.h"

// The arguments of a JSON request's "args" array for its operation, into values (emptied
// first, its storage kept): strings for texts, integers for the rest.
void ArgumentsFromJson(const JsonRequest& request, Arguments& values);

// The arguments of the command line: texts in UTF-8, integers in decimal.
Arguments ArgumentsFromWords(const Operation& op, const std::vector<std::string>& words);

// With on, every text argument has its Unicode look-alikes folded before it is decoded
// (--fold-lookalikes): «πора» reaches the operation as «пора». Off unless set; set once, before
// the first request.
void FoldLookalikes(bool on);

// The --base option's file name in Windows-1251; refused when it is not UTF-8 that fits
// Windows-1251 or when it holds a zero byte.
lexomat::Text BaseFileName(std::string_view utf8);
