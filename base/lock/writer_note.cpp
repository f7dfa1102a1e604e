#include "base/lock/writer_note.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <string>

#include "base/lock/lock_system.h"

namespace lexomat {

namespace {

// Longer than any note of ours, so that a longer content shows as not one.
constexpr std::size_t kLongestNote = 24;

// A file with one name at most (none once removed): a hard link at the lock file's place, or one
// made to it, may be a file that its owner keeps, and every write of a note would go into it.
bool OnlyName(int fd) {
  struct stat info {};
  return LockSystemInUse().fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink <= 1;
}

}  // namespace

std::optional<bool> HoldsOnlyNotes(int fd) {
  char content[kLongestNote + 1];
  const ssize_t n = LockSystemInUse().pread(fd, content, sizeof content, 0);
  if (n < 0) return std::nullopt;
  if (n > static_cast<ssize_t>(kLongestNote)) return false;
  return std::all_of(content, content + n,
                     [](char c) { return c == '\n' || (c >= '0' && c <= '9'); });
}

bool HoldsUnfinishedNote(int fd) {
  if (fd < 0) return false;
  char note[kLongestNote];
  const ssize_t n = LockSystemInUse().pread(fd, note, sizeof note, 0);
  if (n <= 0) return false;
  pid_t writer = 0;
  const auto [end, ec] = std::from_chars(note, note + n, writer);
  const bool ours = ec == std::errc() && end + 1 == note + n && *end == '\n' && writer > 0;
  // A writer that still runs is not this one (it holds the lock) and gives up its note itself.
  if (ours && writer != ::getpid() && !LockSystemInUse().gone(writer)) return false;
  return true;
}

void LeaveNote(int fd) {
  if (fd < 0 || !OnlyName(fd)) return;
  const std::string note = std::to_string(::getpid()) + "\n";
  if (LockSystemInUse().pwrite(fd, note.data(), note.size(), 0) ==
      static_cast<ssize_t>(note.size())) {
    [[maybe_unused]] const int ignored =
        LockSystemInUse().ftruncate(fd, static_cast<off_t>(note.size()));
  }
}

void ClearNote(int fd) {
  if (fd < 0 || !OnlyName(fd)) return;
  [[maybe_unused]] const int ignored = LockSystemInUse().ftruncate(fd, 0);
}

}  // namespace lexomat
