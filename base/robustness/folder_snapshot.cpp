/*
 * Walks a folder into a map from relative path to type, permissions and content, then compares two
 * such maps. Nothing is kept between calls, so a caller takes one snapshot before the operation
 * and one after it.
 */
#include "base/robustness/folder_snapshot.h"

#include "base/testing/file_bytes.h"

namespace lexomat {

namespace fs = std::filesystem;

namespace {

EntrySnapshot EntryOf(const fs::directory_entry& entry) {
  // The status is the link's own, so a link to a file is recorded by its target path and not by
  // the file's bytes.
  const fs::file_status status = entry.symlink_status();
  EntrySnapshot snapshot{status.type(), status.permissions(), ""};
  if (status.type() == fs::file_type::symlink) snapshot.content = fs::read_symlink(entry).string();
  if (status.type() == fs::file_type::regular) snapshot.content = FileBytes(entry.path());
  return snapshot;
}

}  // namespace

FolderSnapshot Snapshot(const fs::path& folder) {
  FolderSnapshot snapshot;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    snapshot.emplace(entry.path().lexically_relative(folder).string(), EntryOf(entry));
  }
  return snapshot;
}

std::set<std::string> ChangedEntries(const FolderSnapshot& before, const FolderSnapshot& after) {
  std::set<std::string> changed;
  // This pass finds removed and altered entries; the next one adds those that exist only
  // afterwards.
  for (const auto& [name, entry] : before) {
    const auto it = after.find(name);
    if (it == after.end() || !(it->second == entry)) changed.insert(name);
  }
  for (const auto& [name, entry] : after) {
    if (!before.contains(name)) changed.insert(name);
  }
  return changed;
}

std::set<std::string> ChangedBesidesTheBase(const FolderSnapshot& before, const fs::path& folder,
                                            const std::string& base) {
  std::set<std::string> changed = ChangedEntries(before, Snapshot(folder));
  changed.erase(base);
  changed.erase(base + ".lock");
  return changed;
}

}  // namespace lexomat
