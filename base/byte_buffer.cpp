#include "base/byte_buffer.h"

#include <cstdint>
#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace lexomat {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
// Storage this large comes fresh from the kernel: it is asked for huge pages, so that a whole
// file read into it faults a few large pages in instead of thousands of small ones.
constexpr std::size_t kFreshFromTheKernel = std::size_t{16} << 20;

// Only a hint, for the whole huge pages inside the storage; a kernel that declines it (or has
// transparent huge pages off) leaves the small pages, with the same bytes.
void AdviseHugePages([[maybe_unused]] char* data, [[maybe_unused]] std::size_t size) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  if (size < kFreshFromTheKernel) return;
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t last = (begin + size) & ~(kHugePage - 1);
  if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#endif
}

}  // namespace

ByteBuffer::ByteBuffer(std::string_view bytes) {
  resize(bytes.size());
  if (!bytes.empty()) std::memcpy(data_.get(), bytes.data(), bytes.size());
}

void ByteBuffer::resize(std::size_t size) {
  if (size > capacity_) {
    auto grown = std::make_unique_for_overwrite<char[]>(size);
    AdviseHugePages(grown.get(), size);
    if (size_ > 0) std::memcpy(grown.get(), data_.get(), size_);
    data_ = std::move(grown);
    capacity_ = size;
  }
  size_ = size;
}

}  // namespace lexomat
