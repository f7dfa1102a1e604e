// A text argument given as "-": standard input, read whole, its size bounded so that memory stays
// bounded whatever arrives.
#pragma once

#include <cstddef>
#include <string>

enum class InputStatus {
  kRead,
  kTooLong,    // more than maxBytes arrived; reading stopped there and bytes is empty
  kReadError,  // reading failed; errno tells why and bytes is empty
};

// Everything read from fd up to its end, into bytes, when it is at most maxBytes long.
InputStatus ReadWhole(int fd, std::size_t maxBytes, std::string& bytes);
