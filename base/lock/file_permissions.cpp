#include "base/lock/file_permissions.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "base/lock/lock_system.h"

namespace lexomat {

namespace {

// The umask as /proc tells it; -1 where that line is missing (older kernels).
int UmaskFromProc() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("Umask:"))
      return static_cast<int>(std::strtoul(line.c_str() + 6, nullptr, 8) & 0777);
  }
  return -1;
}

}  // namespace

mode_t NewFileMode() {
  int mask = UmaskFromProc();
  if (mask < 0) {
    // Setting and restoring is the only other way to read it; the moment between is short.
    mask = static_cast<int>(::umask(022));
    ::umask(static_cast<mode_t>(mask));
  }
  return 0666 & ~static_cast<mode_t>(mask);
}

mode_t LockFileMode(mode_t baseMode) {
  const mode_t writers = baseMode & 0222;
  return writers | (writers << 1);
}

void TakeOwnership(int fd, const struct stat& like) {
  // Only a privileged process can hand a file to another user; a member of the file's group can
  // still give it that group.
  if (LockSystemInUse().fchown(fd, like.st_uid, like.st_gid) == 0) return;
  [[maybe_unused]] const int ignored =
      LockSystemInUse().fchown(fd, static_cast<uid_t>(-1), like.st_gid);
}

}  // namespace lexomat
