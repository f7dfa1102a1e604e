// What a child made by fork() must not take over from its parent: the descriptors that hold the
// parent's locks (a flock or an open file description's lock lasts while any copy of it is open,
// so a child that kept one would keep the parent's writers out), and operations that a thread
// other than the forking one was running, which no thread of the child will ever finish.
#pragma once

#include <cstdint>

namespace lexomat {

// Marks fd as holding a lock: a forked child closes its copy at once. Never fails.
void CloseInChildren(int fd);

// Forgets fd again, before its owner closes it.
void StopClosingInChildren(int fd);

// A number that differs in every process from the one in its parent: an object that notes it when
// it takes something can tell, in a forked child, that what it holds belongs to the parent.
std::uint64_t ForkGeneration();

}  // namespace lexomat
