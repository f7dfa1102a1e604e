// Strings in JSON, written as nlohmann::json writes them, so that every answer has one form.
#pragma once

#include <string>
#include <string_view>

// Appends utf8 as a JSON string: '"', '\\' and the control characters escaped, the short forms
// where JSON has them (\\n, \\t, ...), \\u00XX for the others; UTF-8 kept as it stands.
void AppendJsonString(std::string& out, std::string_view utf8);
