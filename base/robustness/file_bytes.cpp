/*
 * Moves whole files through binary streams, reading with one sized read and writing with
 * truncation.
 */
#include "base/robustness/file_bytes.h"

#include <fstream>
#include <stdexcept>

std::string FileBytes(const std::filesystem::path& path) {
  // Opening at the end makes tellg give the size.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return "";
  std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
  in.seekg(0);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Flushing brings out errors that buffering would hide until the destructor, which cannot report
  // them.
  if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}
