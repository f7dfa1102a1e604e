// The permissions and ownership that the base gives the files it makes: a replacement keeps the
// old file's, a new base file gets what a plain create would give it, and the lock file may be
// opened by exactly those who may write the base file.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

namespace lexomat {

// The permissions of a file created now with 0666: 0666 without the process's umask bits
// (0644 under the umask 022). Reads the umask without changing it.
mode_t NewFileMode();

// The lock file's permissions for a base file of mode baseMode: read and write for each class
// (owner, group, others) that may write the base file, nothing for the others.
// 0644 gives 0600, 0664 gives 0660, 0666 gives 0666, 0444 gives 0.
mode_t LockFileMode(mode_t baseMode);

// Gives the open file fd the owner and group of like, as far as the process may: a privileged
// process gives both, another one at least a group it belongs to. Never fails.
void TakeOwnership(int fd, const struct stat& like);

}  // namespace lexomat
