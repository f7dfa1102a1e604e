#include "base/robustness/lock_holder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "base/lock/file_lock.h"

namespace lexomat {

std::unique_ptr<Child> LockHolder(const std::filesystem::path& path) {
  auto holder = std::make_unique<Child>([path]() -> std::string {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0) return "cannot lock";
    ReportToParent("L");
    for (;;) ::pause();
  });
  if (holder->Read(1) != "L") throw std::runtime_error("the lock holder failed");
  return holder;
}

namespace {

// The places held in the queue of the file with inode: the open files' read locks from
// kQueueStart on, as /proc/locks lists them ("1: OFDLCK ADVISORY READ -1 fe:00:1234 S E").
int Places(ino_t inode) {
  std::ifstream locks("/proc/locks");
  int places = 0;
  for (std::string line; std::getline(locks, line);) {
    std::istringstream fields(line);
    std::string number, kind, advisory, type, pid, file;
    long long start = 0;
    fields >> number >> kind >> advisory >> type >> pid >> file >> start;
    if (kind != "OFDLCK" || type != "READ" || start < kQueueStart) continue;
    if (file.substr(file.rfind(':') + 1) == std::to_string(inode)) ++places;
  }
  return places;
}

}  // namespace

bool AwaitWaiters(const std::filesystem::path& lockPath, int count) {
  for (int tries = 0; tries < 5000; ++tries) {
    struct stat info {};
    if (::stat(lockPath.c_str(), &info) == 0 && Places(info.st_ino) >= count) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

}  // namespace lexomat
