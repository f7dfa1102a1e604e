// Another process that holds an exclusive flock on a file, as another program would, until it is
// killed. (A lock held by the test process itself would be shared by every child it forks.)
#pragma once

#include <filesystem>
#include <memory>

#include "base/robustness/child_process.h"

namespace lexomat {

// Starts the holder and returns once it holds the lock on path (created when missing).
std::unique_ptr<Child> LockHolder(const std::filesystem::path& path);

// Returns once count writers wait in the queue of the lock file at lockPath (their places are
// in the system's list of locks), or false after a few seconds without.
bool AwaitWaiters(const std::filesystem::path& lockPath, int count);

}  // namespace lexomat
