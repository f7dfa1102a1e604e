#include "base/lock/stale_temporaries.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <string_view>

#include "base/lock/lock_system.h"

namespace lexomat {

namespace {

constexpr std::size_t kRandomDigits = 16;

std::string Prefix(const std::filesystem::path& target) {
  return "." + target.filename().string() + ".tmp-";
}

bool IsLowerHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

// The process id in name when name is prefix, a process id, "-" and 16 hex digits exactly; else 0.
pid_t WriterOf(std::string_view name, std::string_view prefix) {
  if (!name.starts_with(prefix)) return 0;
  name.remove_prefix(prefix.size());
  const std::size_t dash = name.find('-');
  if (dash == std::string_view::npos || dash == 0 || name[0] == '0') return 0;
  pid_t pid = 0;
  const auto [end, ec] = std::from_chars(name.data(), name.data() + dash, pid);
  if (ec != std::errc() || end != name.data() + dash || pid <= 0) return 0;
  const std::string_view random = name.substr(dash + 1);
  if (random.size() != kRandomDigits) return 0;
  for (char c : random) {
    if (!IsLowerHex(c)) return 0;
  }
  return pid;
}

// True for a file that a killed writer of this user left: the name's writer is gone, and the
// entry itself (not followed) is a regular file of ours, still private.
bool IsStale(const std::filesystem::path& path, std::string_view prefix) {
  const pid_t writer = WriterOf(path.filename().native(), prefix);
  if (writer == 0) return false;
  struct stat info {};
  if (LockSystemInUse().lstat(path.c_str(), &info) != 0) return false;
  if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid() || (info.st_mode & 07777) != 0600) {
    return false;
  }
  return LockSystemInUse().gone(writer);
}

}  // namespace

std::string TemporaryName(const std::filesystem::path& target, std::uint64_t random) {
  char digits[kRandomDigits + 1];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(random));
  return Prefix(target) + std::to_string(::getpid()) + "-" + digits;
}

void RemoveStaleTemporaries(const std::filesystem::path& target) {
  const LockSystem& system = LockSystemInUse();
  const std::filesystem::path parent = target.parent_path().empty() ? "." : target.parent_path();
  DIR* folder = system.openFolder(parent.c_str());
  if (!folder) return;
  const std::string prefix = Prefix(target);
  while (const dirent* entry = system.readFolder(folder)) {
    const std::filesystem::path path = parent / entry->d_name;
    if (IsStale(path, prefix)) system.unlink(path.c_str());
  }
  system.closeFolder(folder);
}

}  // namespace lexomat
