// Reading a whole file, as every reader of a base file does: the INI layer for each operation and
// the window for its memo. The file is opened once and read as it stands; a writer's rename
// replaces a file whole, so the bytes are always one version of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/byte_buffer.h"
#include "base/file_identity.h"

namespace lexomat {

// The most bytes a file may hold to be read: the longest Text.
inline constexpr std::size_t kMaxFileBytes = INT32_MAX;

// What ReadWholeFile found.
template <typename Bytes>
struct WholeFileOf {
  Bytes bytes;    // the file's bytes; empty when error is not 0
  int error = 0;  // 0 when read, else why not, as an errno value (see ReadWholeFile)
};
using WholeFile = WholeFileOf<std::string>;

// The bytes of the regular file at path (symbolic links followed). Fails, with no bytes, when
// the file is missing (ENOENT), a folder (EISDIR), anything else that is no regular file, such
// as a FIFO or a device (EINVAL; neither waits nor reads without end), larger than kMaxFileBytes
// (EFBIG, decided from its size before reading), too large for the memory at hand (ENOMEM), or
// cannot be opened or read (the system's error). Never raises.
WholeFile ReadWholeFile(const std::filesystem::path& path);

// The same, read into a buffer that is not zeroed first: for the INI layer, which reads the
// whole file in every operation.
WholeFileOf<ByteBuffer> ReadWholeFileBuffer(const std::filesystem::path& path);

// The same into bytes, whose storage is reused: a reader that reads again and again faults in no
// fresh memory. Gives 0 or the error as ReadWholeFile does; bytes are empty after a failure.
int ReadWholeFileInto(const std::filesystem::path& path, ByteBuffer& bytes);

// A regular file open for reading, refused as ReadWholeFile refuses it, and read from its start
// as often as a reader needs: every read gives the same version of the file, however the file
// at the path is replaced meanwhile. Closed when destroyed.
class ReadableFile {
 public:
  explicit ReadableFile(const std::filesystem::path& path);
  ~ReadableFile();
  ReadableFile(const ReadableFile&) = delete;
  ReadableFile& operator=(const ReadableFile&) = delete;

  // 0 when open, else why not (the errors of ReadWholeFile).
  int error() const { return error_; }

  // The open file; -1 when it is not open.
  int Descriptor() const { return fd_; }

  // The version of the file open, as the open found it; none when error is not 0.
  const std::optional<FileVersion>& Version() const { return version_; }

  // The whole file into bytes, their storage reused; 0 or an error as ReadWholeFile gives it.
  int ReadWhole(ByteBuffer& bytes);

  // Reads the whole file in pieces of about a chunk and calls visit(lines) on each: consecutive
  // runs of whole lines, each ended by LF but the file's last line, which may have none. A line
  // longer than a chunk comes whole. The chunks go into one buffer of the thread, reused by every
  // call, so that a read faults in no fresh memory and each piece is still in the processor's
  // cache when visit looks at it. Gives 0, or an error (visit may have seen a part by then).
  template <typename Visit>
  int ReadLines(Visit visit) {
    return ReadLinesVisiting(
        [](void* context, std::string_view lines) { (*static_cast<Visit*>(context))(lines); },
        &visit);
  }

 private:
  int ReadLinesVisiting(void (*visit)(void*, std::string_view), void* context);

  int fd_ = -1;
  int error_ = 0;
  std::optional<FileVersion> version_;
};

}  // namespace lexomat
