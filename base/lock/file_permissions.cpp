#include "base/lock/file_permissions.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "base/lock/lock_system.h"

namespace lexomat {

namespace {

// The whole of /proc/self/status, or nothing where it cannot be read to its end: a line cut
// by a failed read must not be taken for the whole.
std::string ProcessStatus() {
  const LockSystem& system = LockSystemInUse();
  const int fd = system.open("/proc/self/status", O_RDONLY | O_CLOEXEC, 0);
  if (fd < 0) return {};
  std::string status;
  char bytes[4096];
  ssize_t n;
  while ((n = system.read(fd, bytes, sizeof bytes)) > 0) {
    status.append(bytes, static_cast<std::size_t>(n));
  }
  system.close(fd);
  if (n < 0) status.clear();
  return status;
}

// The umask as /proc tells it; -1 where that line is missing (older kernels, no /proc).
int UmaskFromProc() {
  constexpr std::string_view kField = "\nUmask:";
  const std::string status = "\n" + ProcessStatus();
  const std::size_t at = status.find(kField);
  if (at == std::string::npos) return -1;
  return static_cast<int>(std::strtoul(status.c_str() + at + kField.size(), nullptr, 8) & 0777);
}

}  // namespace

mode_t NewFileMode() {
  int mask = UmaskFromProc();
  if (mask < 0) {
    // Setting and restoring is the only other way to read it; the moment between is short.
    const LockSystem& system = LockSystemInUse();
    mask = static_cast<int>(system.umask(022));
    system.umask(static_cast<mode_t>(mask));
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
