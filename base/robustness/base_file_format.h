// An independent reading of a base file as the base writes it, for checking the file from
// outside: every line a section header "[name]" or an entry "?question=answers", each line ended
// by CR LF. Checks never use the library to read what the library wrote.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace lexomat {

struct BaseEntry {
  std::string section;
  std::string question;  // the key without its "?"
  std::string answers;   // the answers text, "a|b|"
};

// Empty when bytes form a well-formed base file, else what is wrong and on which line.
std::string MalformedBaseReason(std::string_view bytes);

// The entries of a well-formed base file, in file order.
std::vector<BaseEntry> BaseEntries(std::string_view bytes);

// The questions of the entries of the well-formed base file at path.
std::set<std::string> StoredQuestions(const std::filesystem::path& base);

// The answers of an answers text, in order: "a||b|" gives a, "", b.
std::vector<std::string> AnswersOf(std::string_view answers);

}  // namespace lexomat
