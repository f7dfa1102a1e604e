#include "base/lock/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "base/lock/file_lock.h"
#include "base/lock/file_permissions.h"
#include "base/lock/lock_system.h"
#include "base/lock/stale_temporaries.h"
#include "base/lock/symlink_target.h"
#include "base/lock/writer_note.h"
#include "base/whole_file.h"
#include "base/write_all.h"
#include "toolkit/cp1251.h"
#include "toolkit/errors.h"

namespace lexomat {

namespace {

const LockSystem& Sys() {
  return LockSystemInUse();
}

// Creates a new temporary file beside target, private to its owner; -1 on failure. O_EXCL with
// O_NOFOLLOW: a file or link that stands at a name is never opened, the next name is tried.
int CreateTemporary(const std::filesystem::path& target, std::filesystem::path& temporary) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = target.parent_path() / TemporaryName(target, Sys().random());
    const int fd = Sys().open(
        temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Gives the temporary file the old file's owner, group and mode, or a new file's mode.
bool TakePermissions(int fd, const struct stat* old) {
  if (!old) return Sys().fchmod(fd, NewFileMode()) == 0;
  TakeOwnership(fd, *old);
  // After the owner, since a change of owner clears the set-user-ID and set-group-ID bits.
  return Sys().fchmod(fd, old->st_mode & 07777) == 0;
}

// Flushes the folder so that the rename itself (and the new file's owner and mode, which the
// same journal commit carries) survives a crash. The new content is in place by now, so a
// failure here cannot be reported as "the old file stays" and is passed over.
void FlushFolder(const std::filesystem::path& folder) {
  const int fd = Sys().open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) return;
  Sys().fsync(fd);
  Sys().close(fd);
}

// Puts the new file where none stood, failing (EEXIST) where one stands now: a file that another
// writer created meanwhile is never replaced unseen.
int CreateInPlace(const char* from, const char* to) {
  if (Sys().renameNoReplace(from, to) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
  // A file system without that rename: a hard link too is made only where no name is.
  if (Sys().link(from, to) == 0) {
    Sys().unlink(from);
    return 0;
  }
  if (errno == EEXIST) return -1;
  // Nor hard links: a plain rename, which the lock still guards.
  return Sys().rename(from, to);
}

// Writes pieces into a new temporary file beside target and puts it in target's place; the errno
// of the step that failed (the temporary file is gone then), or 0.
int Replace(const std::filesystem::path& target, const struct stat* old,
            std::span<const std::string_view> pieces, const std::function<bool()>& mayRename) {
  std::filesystem::path temporary;
  const int fd = CreateTemporary(target, temporary);
  if (fd < 0) return errno;
  const LockSystem& calls = Sys();
  int error = 0;
  // Keeps the errno of the first step that failed; a failure without one (a short write) is EIO.
  const auto step = [&error](bool done) {
    if (!done && error == 0) error = errno != 0 ? errno : EIO;
    return error == 0;
  };
  // The old file's permissions only once the content is on disk: until then nobody but this
  // writer may open the half-written file.
  errno = 0;
  if (step(WriteAll(fd, pieces, calls.writev)) && step(calls.fsync(fd) == 0))
    step(TakePermissions(fd, old));
  step(calls.close(fd) == 0);
  // The temporary file's write and flush take a while, in which another writer could have come.
  if (error == 0 && !mayRename()) error = ECANCELED;
  if (error == 0) {
    step((old ? calls.rename(temporary.c_str(), target.c_str())
              : CreateInPlace(temporary.c_str(), target.c_str())) == 0);
  }
  if (error != 0) calls.unlink(temporary.c_str());
  return error;
}

}  // namespace

void ReplaceFileAtomically(BaseFileLock& lock, const Text& path, std::string_view bytes) {
  ReplaceFileAtomically(lock, path, std::span<const std::string_view>(&bytes, 1));
}

void ReplaceFileAtomically(BaseFileLock& lock, const Text& path,
                           std::span<const std::string_view> pieces) {
  std::size_t size = 0;
  for (std::string_view piece : pieces) size += piece.size();
  std::filesystem::path target = SymlinkTarget(cp1251::ToPath(path));
  if (target.parent_path().empty()) target = std::filesystem::path(".") / target;
  // Renaming over a folder or a device would destroy it or fail half way.
  if (auto refusal = ReplacementRefusal(path)) throw *refusal;
  // A file that no reader would take in is as good as lost.
  if (size > kMaxFileBytes) throw EIniFileException(path, EFBIG);
  if (auto replaced = lock.LastLook(path, target)) throw *replaced;
  struct stat old {};
  const bool hadOld = Sys().stat(target.c_str(), &old) == 0;

  if (HoldsUnfinishedNote(lock.lockFileFd())) RemoveStaleTemporaries(target);
  LeaveNote(lock.lockFileFd());
  std::optional<EIniFileException> replaced;
  const int error = Replace(target, hadOld ? &old : nullptr, pieces, [&] {
    replaced = lock.LastLook(path, target);
    return !replaced;
  });
  // The lock file may be another one by now (LastLook).
  ClearNote(lock.lockFileFd());
  if (replaced) throw *replaced;
  if (error == EEXIST && !hadOld) {
    throw EIniFileException(path, EEXIST,
                            "another writer or program created the base file meanwhile");
  }
  if (error != 0) throw EIniFileException(path, error);
  FlushFolder(target.parent_path());
}

void WriteFileAtomically(const Text& path, std::string_view bytes) {
  // Checked before the lock, so that no lock file appears beside what cannot be written.
  if (auto refusal = ReplacementRefusal(path)) throw *refusal;
  BaseFileLock lock = LockBaseFile(path);
  ReplaceFileAtomically(lock, path, bytes);
}

}  // namespace lexomat
