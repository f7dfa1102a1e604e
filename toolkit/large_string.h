// Room for a result that is written once, never zero-filled first.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lexomat {

// Reserves capacity for n bytes in s, a large one advised as huge_pages.h advises it.
void ReserveForAppending(std::string& s, std::size_t n);

// A string of the bytes of part, reserved as ReserveForAppending reserves it.
std::string LargeCopy(std::string_view part);

// What FilledString calls to write all n bytes at out.
using FillBytes = void (*)(const void* context, char* out, std::size_t n);

// A string of n bytes that fill writes straight into its storage, reserved as
// ReserveForAppending reserves it: each byte is stored once.
std::string FilledString(std::size_t n, FillBytes fill, const void* context);

// The same with any callable fill(out, n).
template <class Fill>
std::string FilledString(std::size_t n, const Fill& fill) {
  return FilledString(
      n,
      [](const void* f, char* out, std::size_t size) { (*static_cast<const Fill*>(f))(out, size); },
      &fill);
}

}  // namespace lexomat
