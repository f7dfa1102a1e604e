// Where a path's bytes really live: the end of its chain of symbolic links. The base writes and
// locks there, so a base file that is a symbolic link stays one.
#pragma once

#include <filesystem>

namespace lexomat {

// The path itself when it is no symbolic link (or does not exist), else the final target of its
// chain of links, each relative target taken from its link's folder. Stops after 40 links, as
// the system does. Never fails.
std::filesystem::path SymlinkTarget(const std::filesystem::path& path);

}  // namespace lexomat
