#include "base/writer_note.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string>

namespace lexomat {

namespace {

// Longer than any note of ours, so that a longer content shows as not one.
constexpr std::size_t kLongestNote = 24;

}  // namespace

bool HoldsUnfinishedNote(int fd) {
  if (fd < 0) return false;
  char note[kLongestNote];
  const ssize_t n = ::pread(fd, note, sizeof note, 0);
  if (n <= 0) return false;
  pid_t writer = 0;
  const auto [end, ec] = std::from_chars(note, note + n, writer);
  const bool ours = ec == std::errc() && end + 1 == note + n && *end == '\n' && writer > 0;
  // A writer that still runs is not this one (it holds the lock) and gives up its note itself.
  if (ours && writer != ::getpid() && (::kill(writer, 0) == 0 || errno != ESRCH)) return false;
  return true;
}

void LeaveNote(int fd) {
  if (fd < 0) return;
  const std::string note = std::to_string(::getpid()) + "\n";
  if (::pwrite(fd, note.data(), note.size(), 0) == static_cast<ssize_t>(note.size())) {
    [[maybe_unused]] const int ignored = ::ftruncate(fd, static_cast<off_t>(note.size()));
  }
}

void ClearNote(int fd) {
  if (fd < 0) return;
  [[maybe_unused]] const int ignored = ::ftruncate(fd, 0);
}

}  // namespace lexomat
