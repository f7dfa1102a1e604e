#include "base/lock/symlink_target.h"

#include <sys/stat.h>

#include <optional>
#include <string>

#include "base/lock/lock_system.h"

namespace lexomat {

namespace {

// What the symbolic link at path points to; none when path is no link or cannot be read.
std::optional<std::filesystem::path> LinkTarget(const std::filesystem::path& path) {
  const LockSystem& system = LockSystemInUse();
  struct stat info {};
  if (system.lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return std::nullopt;
  // A target that fills the buffer may have been cut: read again with more room, up to far more
  // than the system lets a link hold.
  std::string target(256, '\0');
  while (target.size() <= 65536) {
    const ssize_t n = system.readlink(path.c_str(), target.data(), target.size());
    if (n < 0) return std::nullopt;
    if (static_cast<std::size_t>(n) < target.size()) {
      target.resize(static_cast<std::size_t>(n));
      return std::filesystem::path(target);
    }
    target.resize(target.size() * 2);
  }
  return std::nullopt;
}

}  // namespace

std::filesystem::path SymlinkTarget(const std::filesystem::path& path) {
  constexpr int kMaxLinks = 40;
  std::filesystem::path current = path;
  for (int i = 0; i < kMaxLinks; ++i) {
    const std::optional<std::filesystem::path> target = LinkTarget(current);
    if (!target) break;
    current = target->is_absolute() ? *target : current.parent_path() / *target;
  }
  return current;
}

}  // namespace lexomat
