// The words of a measured sentence: the runs between single spaces, as the corpus scripts write
// sentences.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

namespace lexomat::measure {

inline std::vector<std::string> Words(const std::string& s) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < s.size()) {
    const std::size_t end = std::min(s.find(' ', i), s.size());
    if (end > i) words.push_back(s.substr(i, end - i));
    i = end + 1;
  }
  return words;
}

}  // namespace lexomat::measure
