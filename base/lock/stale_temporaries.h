// The temporary files that a replacement writes beside the base file, and the removal of those
// that writers killed part way left behind. A temporary file is named
// ".<base file name>.tmp-<writer's process id>-<16 lower-case hex digits>" (".123.ini.tmp-4711-
// 00c0ffee00c0ffee") and stays of mode 0600 until its content is on disk.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace lexomat {

// The name of a new temporary file of this process for target, with the given random part.
std::string TemporaryName(const std::filesystem::path& target, std::uint64_t random);

// Removes, from target's folder, exactly what a writer of ours could have left: regular files of
// this process's user, of mode 0600, named as above, whose writer no longer runs. Anything else
// of a similar name (another user's, a link, a folder, a FIFO, a file of another mode or name,
// one of a running writer) stays. Nothing here raises: what cannot be read or removed is passed
// over.
void RemoveStaleTemporaries(const std::filesystem::path& target);

}  // namespace lexomat
