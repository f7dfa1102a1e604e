#include "base/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <signal.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <string>

#include "base/file_lock.h"
#include "base/symlink_target.h"
#include "base/write_all.h"
#include "toolkit/cp1251.h"
#include "toolkit/errors.h"

namespace {

// The name of target's temporary files up to the writer's process id: ".123.ini.tmp-".
std::string TemporaryPrefix(const std::filesystem::path& target) {
  return "." + target.filename().string() + ".tmp-";
}

// True when name is a temporary file of prefix whose writer no longer runs.
bool IsStaleTemporary(const std::string& name, const std::string& prefix) {
  if (!name.starts_with(prefix)) return false;
  const char* first = name.data() + prefix.size();
  pid_t pid = 0;
  const auto [end, ec] = std::from_chars(first, name.data() + name.size(), pid);
  if (ec != std::errc() || end == first || *end != '-' || pid <= 0) return false;
  return ::kill(pid, 0) != 0 && errno == ESRCH;
}

// Removes what writers killed part way left beside target. Only files whose writing process is
// gone are touched, so a writer that could not take the lock keeps its own.
void RemoveStaleTemporaries(const std::filesystem::path& target) {
  const std::string prefix = TemporaryPrefix(target);
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(target.parent_path(), ec)) {
    if (IsStaleTemporary(entry.path().filename().string(), prefix)) {
      std::filesystem::remove(entry.path(), ec);
    }
  }
}

// Creates a new temporary file beside target; -1 on failure. A fresh name per try, since
// another process may be replacing the same file.
int CreateTemporary(const std::filesystem::path& target, std::filesystem::path& temporary) {
  static std::atomic<unsigned> counter{0};
  const std::filesystem::path folder = target.parent_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = folder / (TemporaryPrefix(target) + std::to_string(::getpid()) + "-" +
                          std::to_string(counter++));
    // Mode 0666 so that a new file gets the umask's permissions, as a plain create would.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Gives the temporary file the old file's permissions (and, where allowed, its owner).
bool KeepPermissions(int fd, const struct stat& old) {
  if (::fchmod(fd, old.st_mode & 07777) != 0) return false;
  // Only a privileged writer can hand a file to someone else; others keep their own ownership.
  [[maybe_unused]] const int ignored = ::fchown(fd, old.st_uid, old.st_gid);
  return true;
}

// Flushes the folder so that the rename itself survives a crash. The new content is in place
// by now, so a failure here cannot be reported as "the old file stays" and is passed over.
void FlushFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

void ReplaceFileAtomically(const Text& path, std::string_view bytes) {
  std::filesystem::path target = SymlinkTarget(cp1251::ToPath(path));
  if (target.parent_path().empty()) target = std::filesystem::path(".") / target;
  struct stat old {};
  const bool hadOld = ::stat(target.c_str(), &old) == 0;
  // Renaming over a folder or a device would destroy it or fail half way.
  if (hadOld && !S_ISREG(old.st_mode)) throw EIniFileException(path);
  // A rename needs only the folder's permission: a read-only file must refuse it all the same.
  if (hadOld && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
    throw EIniFileException(path);
  }
  RemoveStaleTemporaries(target);

  std::filesystem::path temporary;
  const int fd = CreateTemporary(target, temporary);
  if (fd < 0) throw EIniFileException(path);
  bool done = (!hadOld || KeepPermissions(fd, old)) && WriteAll(fd, bytes) && ::fsync(fd) == 0;
  done = (::close(fd) == 0) && done;
  done = done && ::rename(temporary.c_str(), target.c_str()) == 0;
  if (!done) {
    ::unlink(temporary.c_str());
    throw EIniFileException(path);
  }
  FlushFolder(target.parent_path());
}

void WriteFileAtomically(const Text& path, std::string_view bytes) {
  const FileLock lock = LockBaseFile(path);
  ReplaceFileAtomically(path, bytes);
}
