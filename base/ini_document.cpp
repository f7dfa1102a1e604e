#include "base/ini_document.h"

#include <algorithm>
#include <utility>

#include "base/key_line_search.h"
#include "toolkit/byte_map.h"
#include "toolkit/case_table.h"

namespace lexomat {

namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::size_t kNone = std::string_view::npos;

std::string Folded(std::string_view s) {
  return MappedCopy(case_table::LowerMap(), s);
}

// Names and keys are short: below a vector's width, byte by byte costs less than setting up the
// vector compare.
bool EqualFolded(std::string_view a, std::string_view b) {
  constexpr std::size_t kShort = 32;
  if (a.size() != b.size()) return false;
  if (a.size() >= kShort) return EqualMapped(case_table::LowerMap(), a.data(), b.data(), a.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (case_table::ToLower(a[i]) != case_table::ToLower(b[i])) return false;
  }
  return true;
}

// Where the line that begins at `begin` ends: its text's end (before a CR LF or LF) and the end
// of its line end.
struct LineEnd {
  std::size_t text, next;
};

LineEnd EndOfLine(std::string_view run, std::size_t begin) {
  const std::size_t lf = run.find('\n', begin);
  if (lf == kNone) return LineEnd{run.size(), run.size()};
  const std::size_t text = lf > begin && run[lf - 1] == '\r' ? lf - 1 : lf;
  return LineEnd{text, lf + 1};
}

// The name of a header line, or none for any other line.
std::optional<std::string_view> HeaderName(std::string_view text) {
  if (text.empty() || text.front() != '[') return std::nullopt;
  const std::size_t close = text.find(']');
  if (close == kNone) return std::nullopt;
  return text.substr(1, close - 1);
}

// The key of an entry line (a line after a header that holds "="), or none.
std::optional<std::string_view> EntryKey(std::string_view text) {
  const std::size_t eq = text.find('=');
  if (eq == kNone) return std::nullopt;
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

// Only a "[" at a line start can begin a header, so the scan jumps from "[" to "[" and never
// looks at the lines between; in a section whose key line is still to be found, the key line
// search finds the next "[" line in the same pass.
template <typename Header, typename KeyLine>
void LineScan::Scan(std::string_view text, Header header, KeyLine keyLine) {
  for (std::size_t from = 0; from < text.size();) {
    const std::string_view rest = text.substr(from);
    const KeyLineOrBracket hit =
        searching_ ? FindKeyLineOrBracket(rest, *key_) : KeyLineOrBracket{rest.find('['), false};
    if (hit.at == kNone) return;
    const std::size_t at = from + hit.at;
    // The key line search finds line starts only, so it always goes on at one.
    if (!searching_ && at > 0 && text[at - 1] != '\n') {
      from = at + 1;
      continue;
    }
    const LineEnd end = EndOfLine(text, at);
    from = end.next;
    if (const auto name =
            text[at] == '[' ? HeaderName(text.substr(at, end.text - at)) : std::nullopt) {
      header(at, *name);
      searching_ = key_ != nullptr;
    } else if (hit.keyLine) {
      keyLine(at, end.next);
      searching_ = false;
    }
  }
}

IniDocument::IniDocument(std::string_view bytes) : IniDocument(ByteBuffer(bytes)) {}

IniDocument::IniDocument(ByteBuffer bytes) : IniDocument(std::move(bytes), nullptr) {}

IniDocument::IniDocument(ByteBuffer bytes, std::string_view key)
    : IniDocument(std::move(bytes), &key) {}

IniDocument::IniDocument(ByteBuffer bytes, const std::string_view* key)
    : bytes_(std::move(bytes)), parsedKey_(key ? *key : std::string_view()) {
  const std::string_view all = bytes_.view();
  sections_.push_back(Section{{}, {}});
  std::size_t sectionStart = 0;
  LineScan(key).Scan(
      all,
      [&](std::size_t at, std::string_view name) {
        BeginSection(at, name, sectionStart);
        sections_.back().keyLineKnown = key != nullptr;
      },
      [&](std::size_t at, std::size_t) { sections_.back().keyLine = at - sectionStart; });
  if (all.size() > sectionStart) sections_.back().runs.push_back(all.substr(sectionStart));
}

IniSkim::IniSkim(std::optional<std::string_view> key)
    : key_(key.value_or(std::string_view())), keyView_(key_), scan_(key ? &keyView_ : nullptr) {}

void IniSkim::Add(std::string_view lines) {
  // Only the file's last line can lack its LF, so no kept line runs into the next.
  const auto keep = [&](std::size_t at, std::size_t next) { kept_ += lines.substr(at, next - at); };
  scan_.Scan(
      lines, [&](std::size_t at, std::string_view) { keep(at, EndOfLine(lines, at).next); }, keep);
}

void IniDocument::BeginSection(std::size_t start, std::string_view name,
                               std::size_t& sectionStart) {
  if (start > sectionStart) {
    sections_.back().runs.push_back(bytes_.view().substr(sectionStart, start - sectionStart));
  }
  sections_.push_back(Section{name, {}});
  sectionStart = start;
}

std::vector<std::string_view> IniDocument::SectionNames() const {
  std::vector<std::string_view> names;
  names.reserve(sections_.size() - 1);
  for (std::size_t i = 1; i < sections_.size(); ++i) names.push_back(sections_[i].name);
  return names;
}

// The names are indexed at the first look-up by name: the reads of a skim make none, and the
// index would cost them more than the rest of their document.
const IniDocument::Section* IniDocument::Find(std::string_view name) const {
  if (!indexedByName_) {
    for (std::size_t i = 1; i < sections_.size(); ++i) {
      firstByName_.try_emplace(Folded(sections_[i].name), i);
    }
    indexedByName_ = true;
  }
  const auto found = firstByName_.find(Folded(name));
  return found == firstByName_.end() ? nullptr : &sections_[found->second];
}

// The header is the first line of the first run; every other line of the runs is body.
template <typename Visit>
void IniDocument::ForEachBodyLine(const Section& section, Visit visit) {
  for (std::size_t r = 0; r < section.runs.size(); ++r) {
    const std::string_view run = section.runs[r];
    std::size_t begin = r == 0 ? EndOfLine(run, 0).next : 0;
    while (begin < run.size()) {
      const LineEnd end = EndOfLine(run, begin);
      if (visit(run.substr(begin, end.text - begin))) return;
      begin = end.next;
    }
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

// Each run is searched whole by the vector search: a run begins at a line start, and the first
// run's body right after the header's line end.
std::optional<IniDocument::Place> IniDocument::KeyLine(const Section& section,
                                                       std::string_view key) const {
  if (section.keyLineKnown && key == parsedKey_) {
    if (section.keyLine == kNone) return std::nullopt;
    return Place{0, section.keyLine, EndOfLine(section.runs[0], section.keyLine).next};
  }
  if (memo_ && memo_->section == &section && memo_->key == key) return memo_->place;
  memo_ = Memo{&section, std::string(key), std::nullopt};
  for (std::size_t r = 0; r < section.runs.size(); ++r) {
    const std::string_view run = section.runs[r];
    const std::size_t body = r == 0 ? EndOfLine(run, 0).next : 0;
    const std::size_t at = FindKeyLine(run.substr(body), key);
    if (at == kNone) continue;
    const std::size_t begin = body + at;
    memo_->place = Place{r, begin, EndOfLine(run, begin).next};
    break;
  }
  return memo_->place;
}

std::string_view IniDocument::ValueAt(const Section& section, const Place& place,
                                      std::size_t keySize) {
  const std::string_view run = section.runs[place.run];
  const std::size_t value = place.begin + keySize + 1;
  return run.substr(value, EndOfLine(run, place.begin).text - value);
}

std::optional<std::string_view> IniDocument::ValueIn(const Section& section,
                                                     std::string_view key) const {
  const auto place = KeyLine(section, key);
  if (!place) return std::nullopt;
  return ValueAt(section, *place, key.size());
}

std::optional<std::string_view> IniDocument::Value(std::string_view section,
                                                   std::string_view key) const {
  const Section* s = Find(section);
  if (!s) return std::nullopt;
  return ValueIn(*s, key);
}

std::optional<IniDocument::NumberedValue> IniDocument::HighestNonEmptyValue(
    std::string_view prefix, std::int32_t highest, std::string_view key) const {
  // The numbered sections, highest number first and, for one number, in file order: with the
  // prefix matched, two names are equal exactly when their numbers are, so the first section of
  // each number is the one that reading it by name would find.
  std::vector<std::pair<std::int32_t, std::size_t>> numbered;
  for (std::size_t i = 1; i < sections_.size(); ++i) {
    const std::string_view name = sections_[i].name;
    if (name.size() <= prefix.size() || !EqualFolded(name.substr(0, prefix.size()), prefix)) {
      continue;
    }
    if (const auto number = PlainNumberUpTo(name.substr(prefix.size()), highest)) {
      numbered.emplace_back(*number, i);
    }
  }
  std::sort(numbered.begin(), numbered.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : a.second < b.second;
  });
  for (std::size_t i = 0; i < numbered.size(); ++i) {
    if (i > 0 && numbered[i].first == numbered[i - 1].first) continue;
    const auto value = ValueIn(sections_[numbered[i].second], key);
    if (value && !value->empty()) return NumberedValue{numbered[i].first, *value};
  }
  return std::nullopt;
}

std::string_view IniDocument::Own(std::string text) {
  return written_.emplace_back(std::move(text));
}

void IniDocument::Changing() {
  memo_.reset();
}

void IniDocument::ReplaceLine(Section& section, const Place& place, std::string_view instead) {
  Changing();
  section.keyLineKnown = false;
  const std::string_view run = section.runs[place.run];
  std::string_view parts[3] = {run.substr(0, place.begin), instead, run.substr(place.end)};
  auto at = section.runs.erase(section.runs.begin() + static_cast<std::ptrdiff_t>(place.run));
  for (std::string_view part : parts) {
    if (!part.empty()) at = section.runs.insert(at, part) + 1;
  }
}

// The line is copied with its new line end rather than followed by a run of its own, so that no
// run ever holds a line without its line end.
void IniDocument::CloseLastLine(Section& section) {
  if (section.runs.empty() || section.runs.back().ends_with('\n')) return;
  const std::string_view run = section.runs.back();
  const std::size_t lf = run.rfind('\n');
  const std::size_t begin = lf == kNone ? 0 : lf + 1;
  ReplaceLine(section, Place{section.runs.size() - 1, begin, run.size()},
              Own(std::string(run.substr(begin)) + std::string(kCrLf)));
}

bool IniDocument::Write(std::string_view section, std::string_view key, std::string_view value) {
  const Section* found = Find(section);
  if (!found) {
    Changing();  // sections_ may move
    CloseLastLine(sections_.back());
    const std::string_view lines = Own("[" + std::string(section) + "]\r\n" + std::string(key) +
                                       "=" + std::string(value) + std::string(kCrLf));
    // Find has indexed the names.
    firstByName_.try_emplace(Folded(section), sections_.size());
    sections_.push_back(Section{lines.substr(1, section.size()), {lines}});
    return true;
  }
  Section& s = sections_[found - sections_.data()];
  const auto place = KeyLine(s, key);
  if (!place) {
    Changing();
    s.keyLineKnown = false;
    CloseLastLine(s);
    s.runs.push_back(Own(std::string(key) + "=" + std::string(value) + std::string(kCrLf)));
    return true;
  }
  if (ValueAt(s, *place, key.size()) == value) return false;
  // The key as the file spells it, then the new value.
  const std::string_view spelled = s.runs[place->run].substr(place->begin, key.size() + 1);
  ReplaceLine(s, *place, Own(std::string(spelled) + std::string(value) + std::string(kCrLf)));
  return true;
}

bool IniDocument::Delete(std::string_view section, std::string_view key) {
  const Section* found = Find(section);
  if (!found) return false;
  Section& s = sections_[found - sections_.data()];
  const auto place = KeyLine(s, key);
  if (!place) return false;
  ReplaceLine(s, *place, {});
  return true;
}

std::vector<std::string_view> IniDocument::Pieces() const {
  std::vector<std::string_view> pieces;
  for (const Section& s : sections_) pieces.insert(pieces.end(), s.runs.begin(), s.runs.end());
  return pieces;
}

std::string IniDocument::Bytes() const {
  const std::vector<std::string_view> pieces = Pieces();
  std::size_t size = 0;
  for (std::string_view piece : pieces) size += piece.size();
  std::string bytes;
  bytes.reserve(size);
  for (std::string_view piece : pieces) bytes += piece;
  return bytes;
}

}  // namespace lexomat
