// Counts what happens to one file name in a folder while it is watched (inotify): how often a
// file of that name is opened, written in place, or put there by a rename. This tells from
// outside how often an operation read and replaced the base file.
#pragma once

#include <filesystem>
#include <string>

namespace lexomat {

struct FileEvents {
  int opens = 0;
  int writesInPlace = 0;
  int renamedOnto = 0;
  friend bool operator==(const FileEvents&, const FileEvents&) = default;
};

class FolderWatch {
 public:
  FolderWatch(const std::filesystem::path& folder, std::string name);
  ~FolderWatch();
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

  // The events for the name since the watch began or since the last call.
  FileEvents Take();

 private:
  int fd_;
  std::string name_;
};

}  // namespace lexomat
