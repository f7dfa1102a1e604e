// SPDX-License-Identifier: MIT
// Which version of a file a path shows: every write of the base replaces the file, so a new
// version has a new inode, and one written in place a new size or modification time.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>

namespace lexomat {

struct FileIdentity {
  dev_t device;
  ino_t inode;
  off_t size;
  std::int64_t modifiedNs;
  bool operator==(const FileIdentity&) const = default;
};

// A version of a file: its identity and its change time, which no one can set back (a write in
// place that keeps the size and restores the modification time still moves it).
struct FileVersion {
  FileIdentity identity;
  std::int64_t changedNs;
  bool operator==(const FileVersion&) const = default;
};

// The identity of what the path names now (symbolic links followed); none when nothing is there
// or it cannot be looked at.
std::optional<FileIdentity> IdentityAt(const std::filesystem::path& path);

// The identity of the open file fd.
std::optional<FileIdentity> IdentityOf(int fd);

// The version of the file whose status is info.
FileVersion VersionFrom(const struct stat& info);

}  // namespace lexomat
