/*
 * Queues inotify events for a whole folder and, when asked, drains the queue and counts those that
 * carry the watched name. Watching the folder keeps the count going when a rename puts a new file
 * under that name.
 */
#include "base/robustness/folder_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace lexomat {

FolderWatch::FolderWatch(const std::filesystem::path& folder, std::string name)
    : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), name_(std::move(name)) {
  if (fd_ < 0 || ::inotify_add_watch(fd_, folder.c_str(), IN_OPEN | IN_MODIFY | IN_MOVED_TO) < 0) {
    throw std::system_error(errno, std::generic_category(), "inotify");
  }
}

FolderWatch::~FolderWatch() {
  ::close(fd_);
}

FileEvents FolderWatch::Take() {
  FileEvents events;
  alignas(inotify_event) char buffer[64 * 1024];
  // The descriptor does not block, so read fails once the queue is empty and the loop ends.
  for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;) {
    for (char* at = buffer; at < buffer + n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(at);
      // Events vary in length, so the step comes before any skip.
      at += sizeof(inotify_event) + event->len;
      if (event->len == 0 || name_ != event->name) continue;
      if (event->mask & IN_OPEN) ++events.opens;
      if (event->mask & IN_MODIFY) ++events.writesInPlace;
      if (event->mask & IN_MOVED_TO) ++events.renamedOnto;
    }
  }
  return events;
}

}  // namespace lexomat
