// The exception classes of the library. Each carries its message as a Text in Windows-1251;
// the window and the CLI decode it at their edge.
#pragma once

#include <exception>

#include "toolkit/text.h"

// Base of the library's exceptions: a message and nothing else.
class Exception : public std::exception {
 public:
  explicit Exception(Text message) : message_(std::move(message)) {}
  // The message's Windows-1251 bytes, zero-terminated.
  const char* what() const noexcept override { return message_.c_str(); }
  const Text& Message() const noexcept { return message_; }

 private:
  Text message_;
};

// Character access outside 1 … Length: "Range check error".
class ERangeError : public Exception {
 public:
  ERangeError() : Exception("Range check error") {}
};

// A text that is no integer, or a character that Windows-1251 cannot hold.
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

// A write to the INI file at PATH that could not be made: "Unable to write to PATH".
class EIniFileException : public Exception {
 public:
  explicit EIniFileException(const Text& path) : Exception(Text("Unable to write to ") + path) {}
};
