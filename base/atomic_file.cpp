#include "base/atomic_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <signal.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "base/file_lock.h"
#include "base/file_permissions.h"
#include "base/symlink_target.h"
#include "base/whole_file.h"
#include "base/write_all.h"
#include "toolkit/cp1251.h"
#include "toolkit/errors.h"

namespace {

// 64 bits from the kernel's generator; where that fails (a kernel without getrandom), from the
// clock and a counter: still a fresh name, if one that others could guess.
std::uint64_t SystemRandom() {
  std::uint64_t value = 0;
  if (::getrandom(&value, sizeof value, 0) == static_cast<ssize_t>(sizeof value)) return value;
  static std::atomic<std::uint64_t> counter{0};
  return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
         (++counter << 48);
}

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
// gone are touched, so a writer that could not take the lock keeps its own. Whatever the folder
// holds, nothing here raises: an entry that cannot be read or removed is passed over.
void RemoveStaleTemporaries(const std::filesystem::path& target) {
  const std::string prefix = TemporaryPrefix(target);
  std::error_code ec;
  for (std::filesystem::directory_iterator it(target.parent_path(), ec), end; !ec && it != end;
       it.increment(ec)) {
    if (IsStaleTemporary(it->path().filename().string(), prefix)) {
      std::error_code ignored;
      std::filesystem::remove(it->path(), ignored);
    }
  }
}

// Creates a new temporary file beside target, private to its owner; -1 on failure. O_EXCL with
// O_NOFOLLOW: a file or link that stands at a name is never opened, the next name is tried.
int CreateTemporary(const std::filesystem::path& target, std::filesystem::path& temporary) {
  const std::string prefix = TemporaryPrefix(target) + std::to_string(::getpid()) + "-";
  for (int attempt = 0; attempt < 100; ++attempt) {
    char random[17];
    std::snprintf(random, sizeof random, "%016llx",
                  static_cast<unsigned long long>(ReplacementCallsInUse().random()));
    temporary = target.parent_path() / (prefix + random);
    const int fd = ::open(temporary.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Gives the temporary file the old file's owner, group and mode, or a new file's mode.
bool TakePermissions(int fd, const struct stat* old) {
  if (!old) return ::fchmod(fd, NewFileMode()) == 0;
  TakeOwnership(fd, *old);
  // After the owner, since a change of owner clears the set-user-ID and set-group-ID bits.
  return ::fchmod(fd, old->st_mode & 07777) == 0;
}

// Flushes the folder so that the rename itself (and the new file's owner and mode, which the
// same journal commit carries) survives a crash. The new content is in place by now, so a
// failure here cannot be reported as "the old file stays" and is passed over.
void FlushFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ReplacementCallsInUse().fsync(fd);
  ::close(fd);
}

}  // namespace

ReplacementCalls& ReplacementCallsInUse() {
  static ReplacementCalls calls{::fsync, std::rename, SystemRandom};
  return calls;
}

void ReplaceFileAtomically(const Text& path, std::string_view bytes) {
  ReplaceFileAtomically(path, std::span<const std::string_view>(&bytes, 1));
}

void ReplaceFileAtomically(const Text& path, std::span<const std::string_view> pieces) {
  std::size_t size = 0;
  for (std::string_view piece : pieces) size += piece.size();
  std::filesystem::path target = SymlinkTarget(cp1251::ToPath(path));
  if (target.parent_path().empty()) target = std::filesystem::path(".") / target;
  struct stat old {};
  const bool hadOld = ::stat(target.c_str(), &old) == 0;
  // Renaming over a folder or a device would destroy it or fail half way.
  if (hadOld && !S_ISREG(old.st_mode)) throw EIniFileException(path);
  // A file that no reader would take in is as good as lost.
  if (size > kMaxFileBytes) throw EIniFileException(path);
  // A rename needs only the folder's permission: a read-only file must refuse it all the same.
  if (hadOld && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
    throw EIniFileException(path);
  }
  RemoveStaleTemporaries(target);

  std::filesystem::path temporary;
  const int fd = CreateTemporary(target, temporary);
  if (fd < 0) throw EIniFileException(path);
  const ReplacementCalls& calls = ReplacementCallsInUse();
  // The old file's permissions only once the content is on disk: until then nobody but this
  // writer may open the half-written file.
  bool done =
      WriteAll(fd, pieces) && calls.fsync(fd) == 0 && TakePermissions(fd, hadOld ? &old : nullptr);
  done = (::close(fd) == 0) && done;
  done = done && calls.rename(temporary.c_str(), target.c_str()) == 0;
  if (!done) {
    ::unlink(temporary.c_str());
    throw EIniFileException(path);
  }
  FlushFolder(target.parent_path());
}

void WriteFileAtomically(const Text& path, std::string_view bytes) {
  // Checked before the lock, so that no lock file appears beside what cannot be written.
  if (!BaseFileMayBeReplaced(path)) throw EIniFileException(path);
  const FileLock lock = LockBaseFile(path);
  ReplaceFileAtomically(path, bytes);
}
