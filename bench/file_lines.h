// FileLines: a file's bytes, held once, and where each of its lines starts: a large base costs
// its own size and four bytes a line, not an allocation and a copy for every line. Lines read
// from a file keep that file open, so that the memo can let go of the bytes while an operation
// works on the base and read the same version back when it needs it again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "base/byte_buffer.h"

namespace lexomat {
class ReadableFile;
}

class FileLines {
 public:
  FileLines() = default;

  // The lines of bytes, each ended by CR LF, LF or CR and given without its end; a last line
  // without an end counts, empty bytes have none. bytes hold at most kMaxFileBytes.
  explicit FileLines(lexomat::ByteBuffer bytes);

  // The lines of the bytes read from file, which stays open for readBack.
  FileLines(std::shared_ptr<lexomat::ReadableFile> file, lexomat::ByteBuffer bytes);

  std::size_t size() const { return count_; }

  // Line i (below size), valid while this object lives and holds its bytes; empty while they
  // are let go.
  std::string_view operator[](std::size_t i) const;

  // Lets go of the bytes and the line starts; size stays, every line reads empty. Nothing
  // happens to lines without a file, which could not be read back.
  void letGo();
  // Whether the bytes are let go.
  bool isLetGo() const { return letGo_; }
  // Reads the bytes back from the file, the same version. Gives 0 or the errno value of the
  // failure, and then holds no lines.
  int readBack();

 private:
  void index();

  // A line's start, with kCrLf when its end is CR LF.
  static constexpr std::uint32_t kCrLf = 0x80000000u;

  std::shared_ptr<lexomat::ReadableFile> file_;
  lexomat::ByteBuffer bytes_;
  std::size_t count_ = 0;
  bool letGo_ = false;
  // Offsets fit 31 bits: a file read whole holds at most INT32_MAX bytes. One more entry than
  // lines: the end of the bytes.
  std::vector<std::uint32_t> starts_;
};
