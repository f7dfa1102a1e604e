#include "toolkit/huge_pages.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace lexomat {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

}  // namespace

// Storage of any large size class is advised wherever a whole huge page lies inside it: what the
// heap hands out again is already faulted in and keeps its pages, but a buffer fresh from the
// kernel faults in 512 small pages per huge one, which cost far more than the one call (filling
// one huge page of a 2 MiB buffer: 45 µs advised, 750 µs not, on a virtual machine).
void AdviseHugePages([[maybe_unused]] void* data, [[maybe_unused]] std::size_t size) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  if (size < kHugePage) return;
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t last = (begin + size) & ~(kHugePage - 1);
  if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#endif
}

}  // namespace lexomat
