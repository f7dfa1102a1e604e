#include "base/skim_cache.h"

#include <linux/magic.h>
#include <sys/vfs.h>

#include <ctime>

namespace lexomat {

namespace {

std::int64_t Ns(const struct timespec& t) {
  return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Whether every later write of the file must move its change time away from changedNs. A time
// without nanoseconds may be cut to the second, so a write in the same second could keep it.
bool Settled(std::int64_t changedNs, std::int64_t begunNs) {
  constexpr std::int64_t kSecond = 1000000000;
  if (changedNs % kSecond == 0) return changedNs + kSecond < begunNs;
  return changedNs < begunNs;
}

std::size_t SizeOf(const std::optional<std::string>& key, std::string_view kept) {
  return (key ? key->size() : 0) + kept.size();
}

}  // namespace

// Local file systems stamp a change to the nanosecond or (ext inodes of the old size) to the
// second, from the kernel's clock; an overlay takes the times of its upper one, which is local.
// Elsewhere (network, FUSE, FAT) a change time may come from another clock or in coarser steps.
bool StampsChanges(int fd) {
  struct statfs fs {};
  if (::fstatfs(fd, &fs) != 0) return false;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case EXT4_SUPER_MAGIC:
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case OVERLAYFS_SUPER_MAGIC:
      return true;
    default:
      return false;
  }
}

std::int64_t StampClockNs() {
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
  return Ns(now);
}

const std::string* SkimCache::Find(const FileVersion& version,
                                   std::optional<std::string_view> key) {
  if (version_ != version) return nullptr;
  for (std::size_t i = 0; i < skims_.size(); ++i) {
    if (skims_[i].key.has_value() != key.has_value() || (key && *skims_[i].key != *key)) continue;
    // Moved to the front, so that the least recently used goes first.
    for (; i > 0; --i) std::swap(skims_[i], skims_[i - 1]);
    return &skims_.front().kept;
  }
  return nullptr;
}

void SkimCache::Store(int fd, const FileVersion& version, std::int64_t begunNs,
                      std::optional<std::string_view> key, std::string_view kept) {
  if (version_ != version) {
    skims_.clear();
    bytes_ = 0;
    version_.reset();
  }
  if (!Settled(version.changedNs, begunNs)) return;
  const dev_t device = version.identity.device;
  if (!stamps_ || stamps_->first != device) stamps_.emplace(device, StampsChanges(fd));
  if (!stamps_->second) return;
  Skim skim{key ? std::optional<std::string>(*key) : std::nullopt, std::string(kept)};
  const std::size_t size = SizeOf(skim.key, skim.kept);
  if (size > kMaxBytes / 4) return;
  version_ = version;
  while (!skims_.empty() && (skims_.size() >= kMaxSkims || bytes_ + size > kMaxBytes)) {
    bytes_ -= SizeOf(skims_.back().key, skims_.back().kept);
    skims_.pop_back();
  }
  skims_.insert(skims_.begin(), std::move(skim));
  bytes_ += size;
}

}  // namespace lexomat
