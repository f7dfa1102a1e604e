// Test support: whole-file reads and writes for setting up and checking files from outside the
// library. Free of any test framework, so benchmarks and fuzz targets may use it too.
#pragma once

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/whole_file.h"

namespace lexomat {

// The file's bytes; empty when it cannot be read.
inline std::string FileBytes(const std::filesystem::path& path) {
  return ReadWholeFile(path).bytes;
}

// Replaces the file's content with bytes by a plain write (no lock, no atomic replacement);
// throws std::runtime_error when the write fails.
inline void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace lexomat
