#include "base/robustness/base_file_format.h"

#include "base/testing/file_bytes.h"

namespace lexomat {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// The first "]" must also be the last character, so "[a]x]" is no header, while "[]" is one with
// an empty name.
bool IsHeader(std::string_view line) {
  return line.size() >= 2 && line.front() == '[' && line.back() == ']' &&
         line.find(']') == line.size() - 1;
}

bool IsEntry(std::string_view line) {
  return line.starts_with('?') && line.find('=') != std::string_view::npos &&
         line.find('\r') == std::string_view::npos;
}

// Calls f(number, line) for every CR LF-ended line; returns the unterminated rest.
template <typename F>
std::string_view ForEachLine(std::string_view bytes, F f) {
  for (int number = 1;; ++number) {
    const std::size_t end = bytes.find(kLineEnd);
    if (end == std::string_view::npos) return bytes;
    f(number, bytes.substr(0, end));
    bytes.remove_prefix(end + kLineEnd.size());
  }
}

}  // namespace

std::string MalformedBaseReason(std::string_view bytes) {
  std::string reason;
  const std::string_view rest = ForEachLine(bytes, [&](int number, std::string_view line) {
    // Only the first bad line is reported; the walk still goes on to the end to find the
    // unterminated rest.
    if (reason.empty() && !IsHeader(line) && !IsEntry(line)) {
      reason = "line " + std::to_string(number) +
               " is neither header nor entry: " + std::string(line.substr(0, 80));
    }
  });
  if (reason.empty() && !rest.empty()) reason = "the last line does not end with CR LF";
  return reason;
}

std::vector<BaseEntry> BaseEntries(std::string_view bytes) {
  std::vector<BaseEntry> entries;
  std::string section;
  ForEachLine(bytes, [&](int, std::string_view line) {
    if (IsHeader(line)) {
      section = line.substr(1, line.size() - 2);
      return;
    }
    // In "?ab=c|" equals is 3, which gives the question "ab" and the answers "c|".
    const std::size_t equals = line.find('=');
    entries.push_back(
        {section, std::string(line.substr(1, equals - 1)), std::string(line.substr(equals + 1))});
  });
  return entries;
}

std::vector<std::string> AnswersOf(std::string_view answers) {
  std::vector<std::string> out;
  // Text after the last bar is dropped: "a|b" gives only a.
  for (std::size_t bar; (bar = answers.find('|')) != std::string_view::npos;) {
    out.emplace_back(answers.substr(0, bar));
    answers.remove_prefix(bar + 1);
  }
  return out;
}

std::set<std::string> StoredQuestions(const std::filesystem::path& base) {
  std::set<std::string> stored;
  for (const BaseEntry& entry : BaseEntries(FileBytes(base))) stored.insert(entry.question);
  return stored;
}

}  // namespace lexomat
