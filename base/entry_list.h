// SPDX-License-Identifier: MIT
// EntryList: entry numbers stored in as few bytes each as the largest of them needs, three below
// 2^24 entries, four from there on. The question index keeps a dozen of them per question, the
// largest part of its memory after the questions' forms.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lexomat {

class EntryList {
 public:
  // Room for count numbers, each below end, every one 0 until set.
  void Reset(std::size_t count, std::uint32_t end) {
    width_ = end <= (std::uint32_t{1} << 24) ? 3 : 4;
    count_ = count;
    bytes_.assign(count * width_, 0);
  }
  std::size_t size() const { return count_; }

  void Set(std::size_t at, std::uint32_t entry) {
    for (unsigned b = 0; b < width_; ++b) {
      bytes_[at * width_ + b] = static_cast<std::uint8_t>(entry >> (8 * b));
    }
  }
  std::uint32_t operator[](std::size_t at) const {
    const std::uint8_t* p = bytes_.data() + at * width_;
    const std::uint32_t low = p[0] | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16;
    return width_ == 3 ? low : low | std::uint32_t{p[3]} << 24;
  }

 private:
  unsigned width_ = 4;
  std::size_t count_ = 0;
  std::vector<std::uint8_t> bytes_;
};

}  // namespace lexomat
