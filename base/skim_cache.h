// SkimCache: what the skims of one IniFile kept, per key, for the version of the file that they
// read, so that a read of a version already skimmed for that key reads no byte of the file.
// A version is told apart by its identity and its change time; only a version whose change
// time lies before the moment its read began is kept, since a later write in place then carries
// a later change time, however coarse the file system's clock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/file_identity.h"

namespace lexomat {

// Whether the file system of the open file fd stamps every change with the kernel's clock:
// only there is a skim kept.
bool StampsChanges(int fd);

// Now, by the coarse clock that the kernel stamps file changes with, in nanoseconds.
std::int64_t StampClockNs();

class SkimCache {
 public:
  // At most so many skims, of at most so many bytes in all (keys and kept lines): a skim keeps a
  // few bytes a section, so this holds the recent questions of a base of millions.
  static constexpr std::size_t kMaxSkims = 16;
  static constexpr std::size_t kMaxBytes = std::size_t{1} << 20;

  // The lines that the skim for key (none: the section names only) kept of that version; null
  // when none is held. Valid until the next Store.
  const std::string* Find(const FileVersion& version, std::optional<std::string_view> key);

  // Holds kept as the skim for key of the version of the open file fd that was read from
  // `begunNs` on (by StampClockNs), when that version is settled: changed before then, on a file
  // system whose change times a later write must move. A new version drops what the old held.
  void Store(int fd, const FileVersion& version, std::int64_t begunNs,
             std::optional<std::string_view> key, std::string_view kept);

  // The bytes held now, for the bound.
  std::size_t Bytes() const { return bytes_; }

 private:
  struct Skim {
    std::optional<std::string> key;
    std::string kept;
  };
  std::optional<FileVersion> version_;
  // The file system of the last file looked at, by device, and whether it stamps changes.
  std::optional<std::pair<dev_t, bool>> stamps_;
  std::vector<Skim> skims_;  // the most recently used first
  std::size_t bytes_ = 0;
};

}  // namespace lexomat
