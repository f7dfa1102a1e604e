// FileLines: a file's bytes, held once, and its lines as stretches of them. A large base then
// costs its own size and eight bytes a line, not an allocation and a copy for every line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/byte_buffer.h"

class FileLines {
 public:
  FileLines() = default;

  // The lines of bytes, each ended by CR LF, LF or CR and given without its end; a last line
  // without an end counts, empty bytes have none. bytes hold at most kMaxFileBytes.
  explicit FileLines(lexomat::ByteBuffer bytes);

  std::size_t size() const { return spans_.size(); }

  // Line i (below size), valid while this object lives.
  std::string_view operator[](std::size_t i) const {
    return {bytes_.view().data() + spans_[i].start, spans_[i].length};
  }

 private:
  // Offsets fit 32 bits: a file read whole holds at most INT32_MAX bytes.
  struct Span {
    std::uint32_t start;
    std::uint32_t length;
  };

  lexomat::ByteBuffer bytes_;
  std::vector<Span> spans_;
};
