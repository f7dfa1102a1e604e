// Compiled as C++23 alone in this library: std::string's resize_and_overwrite, which writes a
// new size without zero-filling it, comes with C++23 in libstdc++ 12. The string's layout and the
// library's string code do not depend on the language mode, so the rest of the library and its
// callers stay C++20.
#include "toolkit/large_string.h"

#include "toolkit/huge_pages.h"

#if !defined(__cpp_lib_string_resize_and_overwrite)
#error "large_string.cpp needs std::string::resize_and_overwrite: compile it as C++23"
#endif

namespace lexomat {

void ReserveForAppending(std::string& s, std::size_t n) {
  s.reserve(n);
  AdviseHugePages(s.data(), n);
}

std::string LargeCopy(std::string_view part) {
  std::string s;
  ReserveForAppending(s, part.size());
  s.append(part);
  return s;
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
