// Writing a whole byte string, or a run of byte strings one after another, to an open file,
// however the system splits the write.
#pragma once

#include <sys/types.h>
#include <sys/uio.h>

#include <span>
#include <string_view>

namespace lexomat {

// Writes every byte of bytes to fd, going on after short and interrupted writes; false when a
// write fails or makes no progress (a full disk, a file-size limit), with part of bytes written.
bool WriteAll(int fd, std::string_view bytes);

// The same for the pieces, in order, as if joined: gathered a few dozen to a system call (given
// as write, the system's own unless a caller routes it elsewhere), so that they are never copied
// into one string first. Allocates nothing.
bool WriteAll(int fd, std::span<const std::string_view> pieces,
              ssize_t (*write)(int fd, const iovec* vectors, int count) = ::writev);

}  // namespace lexomat
