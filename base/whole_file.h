// Reading a whole file in one go, as every reader of a base file does: the INI layer for each
// operation and the window for its memo. The file is opened once and read as it stands; a
// writer's rename replaces a file whole, so the bytes are always one version of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "base/byte_buffer.h"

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
