#include "base/file_identity.h"

#include <sys/stat.h>

namespace lexomat {

namespace {

std::int64_t Ns(const struct timespec& t) {
  return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

FileIdentity From(const struct stat& s) {
  return {s.st_dev, s.st_ino, s.st_size, Ns(s.st_mtim)};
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

FileVersion VersionFrom(const struct stat& info) {
  return {From(info), Ns(info.st_ctim)};
}

}  // namespace lexomat
