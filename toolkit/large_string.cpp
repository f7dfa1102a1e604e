// Compiled as C++23 alone in this library: std::string's resize_and_overwrite, which writes a
// new size without zero-filling it, comes with C++23 in libstdc++ 12. The string's layout and the
// library's string code do not depend on the language mode, so the rest of the library and its
// callers stay C++20.
#include "toolkit/large_string.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#if !defined(__cpp_lib_string_resize_and_overwrite)
#error "large_string.cpp needs std::string::resize_and_overwrite: compile it as C++23"
#endif

namespace lexomat {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
// Below this a result is served from the heap that earlier results left, already faulted in.
constexpr std::size_t kFreshFromTheKernel = std::size_t{16} << 20;

}  // namespace

// The advice covers only the whole huge pages inside the buffer; it is a hint, and a kernel that
// declines it (or has transparent huge pages off) leaves the small pages, with the same result.
void ReserveForAppending(std::string& s, std::size_t n) {
  s.reserve(n);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  if (n < kFreshFromTheKernel) return;
  const auto begin = reinterpret_cast<std::uintptr_t>(s.data());
  const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t last = (begin + n) & ~(kHugePage - 1);
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#endif
}

// The capacity is reserved first, so that resize_and_overwrite finds it and copies nothing.
std::string FilledString(std::size_t n, FillBytes fill, const void* context) {
  std::string s;
  ReserveForAppending(s, n);
  s.resize_and_overwrite(n, [&](char* out, std::size_t size) {
    fill(context, out, size);
    return size;
  });
  return s;
}

}  // namespace lexomat
