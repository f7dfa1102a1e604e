// A straightforward INI document written from the layer's rules, for the INI fuzz target to
// compare the library with: a list of lines with their own line ends; headers are lines that
// begin with "[" and hold a "]", entries the other lines that hold "=", and only entries after
// a header belong to a section. Names and keys compare folded by the Windows-1251 case table;
// the first section of a name and the first line of a key are the ones used.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "straight_text.h"

namespace straight {

class Ini {
 public:
  explicit Ini(std::string_view bytes) {
    while (!bytes.empty()) {
      const std::size_t lf = bytes.find('\n');
      std::string text(bytes.substr(0, lf));
      std::string end = lf == std::string_view::npos ? "" : "\n";
      if (!end.empty() && !text.empty() && text.back() == '\r') {
        text.pop_back();
        end = "\r\n";
      }
      lines_.push_back({std::move(text), std::move(end)});
      bytes.remove_prefix(lf == std::string_view::npos ? bytes.size() : lf + 1);
    }
  }

  std::vector<std::string> Sections() const {
    std::vector<std::string> names;
    for (const Line& line : lines_) {
      if (auto name = HeaderName(line.text)) names.push_back(*name);
    }
    return names;
  }

  std::vector<std::string> Keys(const std::string& section) const {
    std::vector<std::string> keys;
    const auto range = Find(section);
    for (std::size_t i = range.first; i < range.second; ++i) {
      if (auto key = EntryKey(lines_[i].text)) keys.push_back(*key);
    }
    return keys;
  }

  std::optional<std::string> Value(const std::string& section, const std::string& key) const {
    const auto line = FindKey(section, key);
    if (!line) return std::nullopt;
    const std::string& text = lines_[*line].text;
    return text.substr(text.find('=') + 1);
  }

  // True when the pair cannot be stored so as to read back: a line break anywhere, "=" in the
  // key, "]" in the section name, or a line that would read as a header.
  static bool Unstorable(const std::string& section, const std::string& key,
                         const std::string& value) {
    const auto breaks = [](const std::string& s) { return s.find_first_of("\r\n") != s.npos; };
    if (breaks(section) || breaks(key) || breaks(value)) return true;
    if (section.find(']') != section.npos || key.find('=') != key.npos) return true;
    return key.starts_with('[') && (key + "=" + value).find(']') != std::string::npos;
  }

  // WriteString of a storable pair; false when the bytes stay as they are.
  bool Write(const std::string& section, const std::string& key, const std::string& value) {
    if (const auto line = FindKey(section, key)) {
      std::string& text = lines_[*line].text;
      const std::size_t equals = text.find('=');
      if (text.substr(equals + 1) == value) return false;
      lines_[*line] = {text.substr(0, equals) + "=" + value, "\r\n"};
      return true;
    }
    const auto range = Find(section);
    std::size_t at = range.second;
    if (range.first == 0) {
      at = lines_.size();
      Insert(at++, "[" + section + "]");
    }
    Insert(at, key + "=" + value);
    return true;
  }

  // DeleteKey; false when there was no such line.
  bool Delete(const std::string& section, const std::string& key) {
    const auto line = FindKey(section, key);
    if (!line) return false;
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*line));
    return true;
  }

  std::string Bytes() const {
    std::string bytes;
    for (const Line& line : lines_) bytes += line.text + line.end;
    return bytes;
  }

 private:
  struct Line {
    std::string text;
    std::string end;
  };

  static std::optional<std::string> HeaderName(const std::string& text) {
    if (!text.starts_with('[') || text.find(']') == text.npos) return std::nullopt;
    return text.substr(1, text.find(']') - 1);
  }

  static std::optional<std::string> EntryKey(const std::string& text) {
    if (HeaderName(text) || text.find('=') == text.npos) return std::nullopt;
    return text.substr(0, text.find('='));
  }

  // The lines after the first header of that name up to the next header; {0, 0} when missing.
  std::pair<std::size_t, std::size_t> Find(const std::string& section) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      const auto name = HeaderName(lines_[i].text);
      if (!name || LowerCase(*name) != LowerCase(section)) continue;
      std::size_t end = i + 1;
      while (end < lines_.size() && !HeaderName(lines_[end].text)) ++end;
      return {i + 1, end};
    }
    return {0, 0};
  }

  std::optional<std::size_t> FindKey(const std::string& section, const std::string& key) const {
    const auto range = Find(section);
    for (std::size_t i = range.first; i < range.second; ++i) {
      const auto lineKey = EntryKey(lines_[i].text);
      if (lineKey && LowerCase(*lineKey) == LowerCase(key)) return i;
    }
    return std::nullopt;
  }

  // A new CR LF line at index; a line without line end in front of it gets CR LF first.
  void Insert(std::size_t index, std::string text) {
    if (index > 0 && lines_[index - 1].end.empty()) lines_[index - 1].end = "\r\n";
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(index), {std::move(text), "\r\n"});
  }

  std::vector<Line> lines_;
};

}  // namespace straight
