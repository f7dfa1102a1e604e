#include "base/ini_document.h"

#include <cstring>
#include <unordered_set>
#include <utility>

#include "toolkit/byte_map.h"
#include "toolkit/case_table.h"

namespace {

constexpr std::string_view kCrLf = "\r\n";

std::string Folded(std::string_view s) {
  return MappedCopy(case_table::kLower, s);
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

// Whether text is a line of key, for a key without "=": then a line that starts with it and has
// "=" right behind is its line, since a line's key ends at its first "=".
bool IsLineOf(std::string_view text, std::string_view key) {
  return text.size() > key.size() && text[key.size()] == '=' &&
         EqualFolded(text.substr(0, key.size()), key);
}

bool HoldsEquals(std::string_view key) {
  return key.find('=') != std::string_view::npos;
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

// Splits the first line off rest: its text and its line end.
inline IniDocument::Line IniDocument::NextLine(std::string_view& rest) {
  const std::size_t lf = rest.find('\n');
  if (lf == std::string_view::npos) {
    const Line line{rest, {}};
    rest = {};
    return line;
  }
  const std::size_t textEnd = lf > 0 && rest[lf - 1] == '\r' ? lf - 1 : lf;
  const Line line{rest.substr(0, textEnd), rest.substr(textEnd, lf + 1 - textEnd)};
  rest.remove_prefix(lf + 1);
  return line;
}

IniDocument::IniDocument(std::string bytes) : bytes_(std::move(bytes)) {
  const std::string_view all = bytes_;
  sections_.push_back(Section{false, {}, {}, std::nullopt});
  std::size_t sectionStart = 0;
  // Only a "[" at a line start can begin a header, so the scan jumps from "[" to "[" and never
  // looks at the lines between.
  for (std::size_t bracket = all.find('['); bracket != std::string_view::npos;
       bracket = all.find('[', bracket + 1)) {
    if (bracket > 0 && all[bracket - 1] != '\n') continue;
    std::string_view rest = all.substr(bracket);
    const auto name = HeaderName(NextLine(rest).text);
    if (!name) continue;
    sections_.back().raw = all.substr(sectionStart, bracket - sectionStart);
    firstByName_.try_emplace(Folded(*name), sections_.size());
    sections_.push_back(Section{true, *name, {}, std::nullopt});
    sectionStart = bracket;
  }
  sections_.back().raw = all.substr(sectionStart);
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

template <typename Visit>
void IniDocument::ForEachBodyLine(const Section& section, Visit visit) {
  if (section.lines) {
    for (std::size_t i = 1; i < section.lines->size(); ++i) {
      if (visit((*section.lines)[i].text)) return;
    }
    return;
  }
  std::string_view rest = section.raw;
  NextLine(rest);  // the header
  while (!rest.empty()) {
    if (visit(NextLine(rest).text)) return;
  }
}

std::vector<std::string_view> IniDocument::Keys(std::string_view section) const {
  std::vector<std::string_view> keys;
  const Section* s = Find(section);
  if (!s) return keys;
  ForEachBodyLine(*s, [&](std::string_view text) {
    if (const auto key = EntryKey(text)) keys.push_back(*key);
    return false;
  });
  return keys;
}

std::optional<std::string_view> IniDocument::ValueIn(const Section& section, std::string_view key) {
  std::optional<std::string_view> value;
  // No line holds an LF, and a key holding "=" is never a line's key.
  if (key.find_first_of("=\n") != std::string_view::npos) return value;
  if (!section.lines) return ValueInRaw(section.raw, key);
  ForEachBodyLine(section, [&](std::string_view text) {
    if (IsLineOf(text, key)) value = text.substr(key.size() + 1);
    return value.has_value();
  });
  return value;
}

// The lookup of a section as read, the one every read makes: it tests each line start for key
// and "=" behind it, and splits off only the line that matches.
std::optional<std::string_view> IniDocument::ValueInRaw(std::string_view raw,
                                                        std::string_view key) {
  for (std::size_t lf = raw.find('\n'); lf != std::string_view::npos; lf = raw.find('\n', lf + 1)) {
    const std::size_t start = lf + 1;
    if (raw.size() - start <= key.size() || raw[start + key.size()] != '=' ||
        !EqualFolded(raw.substr(start, key.size()), key)) {
      continue;
    }
    std::string_view rest = raw.substr(start);
    return NextLine(rest).text.substr(key.size() + 1);
  }
  return std::nullopt;
}

std::optional<std::string_view> IniDocument::Value(std::string_view section,
                                                   std::string_view key) const {
  const Section* s = Find(section);
  if (!s) return std::nullopt;
  return ValueIn(*s, key);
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
    const auto value = ValueIn(sections_[i], key);
    if (value && !value->empty()) best = NumberedValue{*number, *value};
  }
  return best;
}

std::size_t IniDocument::KeyLine(const std::vector<Line>& lines, std::string_view key) {
  if (HoldsEquals(key)) return kNoLine;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (IsLineOf(lines[i].text, key)) return i;
  }
  return kNoLine;
}

std::vector<IniDocument::Line>& IniDocument::Lines(Section& section) {
  if (section.lines) return *section.lines;
  section.lines.emplace();
  for (std::string_view rest = section.raw; !rest.empty();)
    section.lines->push_back(NextLine(rest));
  return *section.lines;
}

std::string_view IniDocument::Own(std::string text) {
  return written_.emplace_back(std::move(text));
}

void IniDocument::CloseLastLine(Section& section) {
  std::vector<Line>& lines = Lines(section);
  if (!lines.empty() && lines.back().end.empty()) lines.back().end = kCrLf;
}

bool IniDocument::Write(std::string_view section, std::string_view key, std::string_view value) {
  const Section* found = Find(section);
  if (!found) {
    CloseLastLine(sections_.back());
    const std::string_view header = Own("[" + std::string(section) + "]");
    const std::string_view line = Own(std::string(key) + "=" + std::string(value));
    firstByName_.try_emplace(Folded(section), sections_.size());
    sections_.push_back(Section{true,
                                header.substr(1, section.size()),
                                {},
                                std::vector<Line>{Line{header, kCrLf}, Line{line, kCrLf}}});
    return true;
  }
  Section& s = sections_[found - sections_.data()];
  std::vector<Line>& lines = Lines(s);
  const std::size_t index = KeyLine(lines, key);
  if (index == kNoLine) {
    CloseLastLine(s);
    lines.push_back(Line{Own(std::string(key) + "=" + std::string(value)), kCrLf});
    return true;
  }
  const std::string_view text = lines[index].text;
  if (text.substr(key.size() + 1) == value) return false;
  // The key as the file spells it, then the new value.
  lines[index] = Line{Own(std::string(text.substr(0, key.size() + 1)) + std::string(value)), kCrLf};
  return true;
}

bool IniDocument::Delete(std::string_view section, std::string_view key) {
  const Section* found = Find(section);
  if (!found) return false;
  std::vector<Line>& lines = Lines(sections_[found - sections_.data()]);
  const std::size_t index = KeyLine(lines, key);
  if (index == kNoLine) return false;
  lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(index));
  return true;
}

std::string IniDocument::Bytes() const {
  std::string bytes;
  bytes.reserve(bytes_.size() + 64);
  for (const Section& s : sections_) {
    if (!s.lines) {
      bytes += s.raw;
      continue;
    }
    for (const Line& line : *s.lines) {
      bytes += line.text;
      bytes += line.end;
    }
  }
  return bytes;
}
