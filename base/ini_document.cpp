#include "base/ini_document.h"

#include <cstring>
#include <unordered_set>
#include <utility>

#include "toolkit/case_table.h"

namespace {

constexpr std::string_view kCrLf = "\r\n";

std::string Folded(std::string_view s) {
  std::string folded(s);
  for (char& c : folded) c = case_table::ToLower(c);
  return folded;
}

bool EqualFolded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (case_table::ToLower(a[i]) != case_table::ToLower(b[i])) return false;
  }
  return true;
}

// The name of a header line, or none for any other line.
std::optional<std::string_view> HeaderName(std::string_view text) {
  if (text.empty() || text.front() != '[') return std::nullopt;
  const std::size_t close = text.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return text.substr(1, close - 1);
}

// The key of an entry line (a line after a header that holds "="), or none.
std::optional<std::string_view> EntryKey(std::string_view text) {
  const std::size_t eq = text.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  return text.substr(0, eq);
}

// The number that `digits` spells in plain decimal when it lies in 0 … highest; else none.
std::optional<std::int32_t> PlainNumberUpTo(std::string_view digits, std::int32_t highest) {
  if (digits.empty() || (digits.size() > 1 && digits.front() == '0')) return std::nullopt;
  std::int64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > highest) return std::nullopt;
  }
  return static_cast<std::int32_t>(value);
}

}  // namespace

IniDocument::IniDocument(std::string bytes) : bytes_(std::move(bytes)) {
  sections_.push_back(Section{false, {}, {}});
  const std::string_view all = bytes_;
  std::size_t start = 0;
  while (start < all.size()) {
    const void* lf = std::memchr(all.data() + start, '\n', all.size() - start);
    const std::size_t stop = lf ? static_cast<const char*>(lf) - all.data() : all.size();
    Line line{all.substr(start, stop - start), lf ? all.substr(stop, 1) : std::string_view()};
    if (lf && !line.text.empty() && line.text.back() == '\r') {
      line.text.remove_suffix(1);
      line.end = all.substr(stop - 1, 2);
    }
    start = lf ? stop + 1 : all.size();
    if (const auto name = HeaderName(line.text)) {
      firstByName_.try_emplace(Folded(*name), sections_.size());
      sections_.push_back(Section{true, *name, {}});
    }
    sections_.back().lines.push_back(line);
  }
}

std::vector<std::string_view> IniDocument::SectionNames() const {
  std::vector<std::string_view> names;
  names.reserve(sections_.size() - 1);
  for (std::size_t i = 1; i < sections_.size(); ++i) names.push_back(sections_[i].name);
  return names;
}

const IniDocument::Section* IniDocument::Find(std::string_view name) const {
  const auto found = firstByName_.find(Folded(name));
  return found == firstByName_.end() ? nullptr : &sections_[found->second];
}

std::vector<std::string_view> IniDocument::Keys(std::string_view section) const {
  std::vector<std::string_view> keys;
  const Section* s = Find(section);
  if (!s) return keys;
  for (std::size_t i = 1; i < s->lines.size(); ++i) {
    if (const auto key = EntryKey(s->lines[i].text)) keys.push_back(*key);
  }
  return keys;
}

std::optional<std::string_view> IniDocument::Value(std::string_view section,
                                                   std::string_view key) const {
  const Section* s = Find(section);
  if (!s) return std::nullopt;
  for (std::size_t i = 1; i < s->lines.size(); ++i) {
    const std::string_view text = s->lines[i].text;
    const auto lineKey = EntryKey(text);
    if (lineKey && EqualFolded(*lineKey, key)) return text.substr(lineKey->size() + 1);
  }
  return std::nullopt;
}

std::optional<IniDocument::NumberedValue> IniDocument::HighestNonEmptyValue(
    std::string_view prefix, std::int32_t highest, std::string_view key) const {
  std::optional<NumberedValue> best;
  // With the prefix matched, two names are equal exactly when their numbers are, so the first
  // section of each number is the one that reading it by name would find.
  std::unordered_set<std::int32_t> seen;
  for (std::size_t i = 1; i < sections_.size(); ++i) {
    const std::string_view name = sections_[i].name;
    if (name.size() <= prefix.size() || !EqualFolded(name.substr(0, prefix.size()), prefix)) {
      continue;
    }
    const auto number = PlainNumberUpTo(name.substr(prefix.size()), highest);
    if (!number || !seen.insert(*number).second || (best && best->number > *number)) continue;
    const auto value = Value(name, key);
    if (value && !value->empty()) best = NumberedValue{*number, *value};
  }
  return best;
}

std::string_view IniDocument::Own(std::string text) {
  return written_.emplace_back(std::move(text));
}

void IniDocument::CloseLastLine(Section& section) {
  if (!section.lines.empty() && section.lines.back().end.empty()) section.lines.back().end = kCrLf;
}

bool IniDocument::Write(std::string_view section, std::string_view key, std::string_view value) {
  const Section* found = Find(section);
  if (!found) {
    CloseLastLine(sections_.back());
    const std::string_view header = Own("[" + std::string(section) + "]");
    firstByName_.try_emplace(Folded(section), sections_.size());
    sections_.push_back(Section{true, header.substr(1, section.size()), {Line{header, kCrLf}}});
    sections_.back().lines.push_back(Line{Own(std::string(key) + "=" + std::string(value)), kCrLf});
    return true;
  }
  Section& s = sections_[found - sections_.data()];
  for (std::size_t i = 1; i < s.lines.size(); ++i) {
    const auto lineKey = EntryKey(s.lines[i].text);
    if (!lineKey || !EqualFolded(*lineKey, key)) continue;
    if (s.lines[i].text.substr(lineKey->size() + 1) == value) return false;
    s.lines[i] = Line{Own(std::string(*lineKey) + "=" + std::string(value)), kCrLf};
    return true;
  }
  CloseLastLine(s);
  s.lines.push_back(Line{Own(std::string(key) + "=" + std::string(value)), kCrLf});
  return true;
}

bool IniDocument::Delete(std::string_view section, std::string_view key) {
  const Section* found = Find(section);
  if (!found) return false;
  Section& s = sections_[found - sections_.data()];
  for (std::size_t i = 1; i < s.lines.size(); ++i) {
    const auto lineKey = EntryKey(s.lines[i].text);
    if (!lineKey || !EqualFolded(*lineKey, key)) continue;
    s.lines.erase(s.lines.begin() + static_cast<std::ptrdiff_t>(i));
    return true;
  }
  return false;
}

std::string IniDocument::Bytes() const {
  std::size_t size = 0;
  for (const Section& s : sections_) {
    for (const Line& line : s.lines) size += line.text.size() + line.end.size();
  }
  std::string bytes;
  bytes.reserve(size);
  for (const Section& s : sections_) {
    for (const Line& line : s.lines) {
      bytes += line.text;
      bytes += line.end;
    }
  }
  return bytes;
}
