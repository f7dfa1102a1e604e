// What a folder holds, entry by entry (type, permissions, bytes of files, targets of links,
// subfolders recursively), so that a test can name every entry that an operation added, removed
// or changed.
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>

namespace lexomat {

struct EntrySnapshot {
  std::filesystem::file_type type;
  std::filesystem::perms perms;
  std::string content;  // a file's bytes, a link's target; empty for a folder
  friend bool operator==(const EntrySnapshot&, const EntrySnapshot&) = default;
};

// Entries by their path relative to the folder.
using FolderSnapshot = std::map<std::string, EntrySnapshot>;

FolderSnapshot Snapshot(const std::filesystem::path& folder);

// The relative paths of the entries that differ between two snapshots.
std::set<std::string> ChangedEntries(const FolderSnapshot& before, const FolderSnapshot& after);

// The entries of folder that differ from before, leaving out the base file named base and its
// lock file, which an operation on the base may change.
std::set<std::string> ChangedBesidesTheBase(const FolderSnapshot& before,
                                            const std::filesystem::path& folder,
                                            const std::string& base);

}  // namespace lexomat
