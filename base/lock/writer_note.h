// A writer's note in the lock file that it is replacing the base file: left, under the lock,
// before its temporary file is made and cleared once that file is renamed or removed. A note that
// the next holder of the lock finds means its writer was killed part way and may have left a
// temporary file, so only then is the folder searched for one; every other write costs the same
// whatever the folder holds. The note is the writer's process id and a line end, "4711\n".
#pragma once

#include <optional>

namespace lexomat {

// True when the file open at fd holds nothing but what notes of ours leave behind: nothing, a
// note, or a note over the tail of a longer one (a writer killed between its write and its
// truncation). Anything else is another's file, which must never be written. None when the file
// cannot be read, with errno telling why.
std::optional<bool> HoldsOnlyNotes(int fd);

// True when the lock file open at fd holds a note that no running writer will clear: its writer
// is gone, or it is not a note of ours. Never raises.
bool HoldsUnfinishedNote(int fd);

// Leaves this process's note in the lock file open at fd. A note that cannot be written only
// means that a kill now would leave its temporary file for longer. Writes nothing to a file that
// has another name beside (a hard link made since it was taken): that may be another's file.
void LeaveNote(int fd);

// Clears the lock file open at fd; a file with another name beside is left alone, as above.
void ClearNote(int fd);

}  // namespace lexomat
