#include "base/file_identity.h"

#include <sys/stat.h>

namespace lexomat {

namespace {

FileIdentity From(const struct stat& s) {
  return {s.st_dev, s.st_ino, s.st_size,
          static_cast<std::int64_t>(s.st_mtim.tv_sec) * 1000000000 + s.st_mtim.tv_nsec};
}

}  // namespace

std::optional<FileIdentity> IdentityAt(const std::filesystem::path& path) {
  struct stat s {};
  if (::stat(path.c_str(), &s) != 0) return std::nullopt;
  return From(s);
}

std::optional<FileIdentity> IdentityOf(int fd) {
  struct stat s {};
  if (::fstat(fd, &s) != 0) return std::nullopt;
  return From(s);
}

}  // namespace lexomat
