/*
 * Makes a uniquely named folder with mkdtemp on construction and deletes the whole tree on
 * destruction, raising when the creation fails but passing over each failure of the removal.
 */
#include "base/robustness/temp_folder.h"

#include <stdlib.h>

#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

TempFolder::TempFolder() {
  std::string pattern = (fs::temp_directory_path() / "lexomat-robust.XXXXXX").string();
  // mkdtemp overwrites the X's in place, so pattern holds the folder's real name only after this
  // call.
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::system_error(errno, std::generic_category(), "mkdtemp");
  }
  path_ = pattern;
}

TempFolder::~TempFolder() {
  // A test may have left a folder read-only; give the owner its rights back before removing.
  std::error_code ignored;
  for (auto it = fs::recursive_directory_iterator(path_, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
  }
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(path_, ignored);
}
