// Test support: a temporary folder under TMPDIR that is removed with everything in it, and the
// message of a failed write. Tests never touch a file outside such a folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "base/testing/file_bytes.h"
#include "toolkit/cp1251.h"
#include "toolkit/errors.h"
#include "toolkit/text.h"

namespace lexomat {

class TestFolder {
 public:
  TestFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/lexomat-base-XXXXXX";
    if (!::mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed for " << pattern;
    path_ = pattern;
  }
  ~TestFolder() {
    namespace fs = std::filesystem;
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
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  // The Windows-1251 name of a file in the folder (names here are ASCII).
  Text File(std::string_view name) const { return Text((path_ / name).string()); }

 private:
  std::filesystem::path path_;
};

// The message of the EIniFileException that action raises; empty when it raises none.
inline std::string IniFailure(const std::function<void()>& action) {
  try {
    action();
  } catch (const EIniFileException& e) {
    return e.what();
  }
  return {};
}

}  // namespace lexomat
