// The one huge-page advice for large buffers, used wherever a large result or file is written.
#pragma once

#include <cstddef>

namespace lexomat {

// Asks the kernel to back the whole 2 MiB pages inside the size bytes at data with huge pages,
// before they are first written, so that filling them faults in a few large pages instead of
// thousands of small ones. A hint only, given wherever a whole huge page lies inside (from 4 MiB
// on, wherever a buffer starts): a kernel that declines it leaves the small pages, with the same
// bytes.
void AdviseHugePages(void* data, std::size_t size);

}  // namespace lexomat
