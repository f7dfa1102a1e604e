// Writing a whole byte string to an open file, however the system splits the write.
#pragma once

#include <string_view>

// Writes every byte of bytes to fd, going on after short and interrupted writes; false when a
// write fails or makes no progress (a full disk, a file-size limit), with part of bytes written.
bool WriteAll(int fd, std::string_view bytes);
