// The one file a fuzz target writes, in a folder of its process's own on a memory file system
// where there is one, since every base write is flushed; the folder is removed at exit.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzz {

// The file name in the folder "lexomat-fuzz-" + tag + "-" + the process id, made at the first
// call; later calls give the same path whatever they ask.
inline const std::filesystem::path& ScratchFile(const std::string& tag, const std::string& name) {
  namespace fs = std::filesystem;
  // Never destroyed, so that the exit handler can still read it.
  static const fs::path* const path = [&] {
    const fs::path shm = "/dev/shm";
    const fs::path root = fs::is_directory(shm) ? shm : fs::temp_directory_path();
    const fs::path folder = root / ("lexomat-fuzz-" + tag + "-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::atexit([] { fs::remove_all(path->parent_path()); });
    return new fs::path(folder / name);
  }();
  return *path;
}

}  // namespace fuzz
