// Room for a result that is filled by appending, without zero-filling it first.
#pragma once

#include <cstddef>
#include <string>

// Reserves capacity for n bytes in s. A capacity of many MiB comes fresh from the kernel; it is
// asked to back it with huge pages where it can, so that filling it faults a few large pages in
// instead of thousands of small ones.
void ReserveForAppending(std::string& s, std::size_t n);
