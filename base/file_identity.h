// SPDX-License-Identifier: MIT
// Which version of a file a path shows: every write of the base replaces the file, so a new
// version has a new inode, and one written in place a new size or modification time.
#pragma once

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

// The identity of what the path names now (symbolic links followed); none when nothing is there
// or it cannot be looked at.
std::optional<FileIdentity> IdentityAt(const std::filesystem::path& path);

// The identity of the open file fd.
std::optional<FileIdentity> IdentityOf(int fd);

}  // namespace lexomat
