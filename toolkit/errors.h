// SPDX-License-Identifier: MIT
// The exception classes of the library. Each carries its message twice: as a Text in
// Windows-1251 (Message()), which the window and the CLI decode at their edge, and in UTF-8 as
// what(), which std::exception's callers print as it stands.
#pragma once

#if __cplusplus < 202002L
#error "Lexomat's headers need C++20: compile with -std=c++20 or later"
#endif

#include <cstring>
#include <exception>
#include <string>
#include <utility>

#include "text.h"

namespace lexomat {

// Base of the library's exceptions: a message and nothing else.
class Exception : public std::exception {
 public:
  explicit Exception(Text message);
  // The message in UTF-8, zero-terminated: "Unable to write to /tmp/база.ini".
  const char* what() const noexcept override { return utf8_.c_str(); }
  // The message as the library holds it, in Windows-1251.
  const Text& Message() const noexcept { return message_; }

 private:
  Text message_;
  std::string utf8_;
};

// Character access outside 1 … Length: "Range check error".
class ERangeError : public Exception {
 public:
  ERangeError() : Exception(Text("Range check error")) {}
};

// A text that is no integer, or a character that Windows-1251 cannot hold.
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

// A write to the INI file at PATH that could not be made: "Unable to write to PATH"; or a read of
// it that failed otherwise than by its absence: "Unable to read PATH" (Reading). Its cause
// travels beside the message, which stays exactly that sentence.
class EIniFileException : public Exception {
 public:
  // No cause known: Errno() 0, Reason() empty.
  explicit EIniFileException(const Text& path) : EIniFileException(path, 0, std::string()) {}
  // A system call failed with error: the reason is the system's text for it ("Permission
  // denied"), in English whatever the locale.
  EIniFileException(const Text& path, int error)
      : EIniFileException(path, error, DescriptionOf(error)) {}
  // A cause of the base's own, told by reason (plain ASCII, "another process held the lock for
  // 5 s"), with the errno value that goes with it or 0.
  EIniFileException(const Text& path, int error, std::string reason)
      : EIniFileException(Text("Unable to write to ") + path, path, error, std::move(reason)) {}

  // A read that failed with error, the system's text for it as the reason.
  static EIniFileException Reading(const Text& path, int error) {
    return EIniFileException(Text("Unable to read ") + path, path, error, DescriptionOf(error));
  }

  // The file's name as given (Windows-1251).
  const Text& FileName() const noexcept { return fileName_; }
  // The errno value of the failed system call; 0 when the cause is none.
  int Errno() const noexcept { return errno_; }
  // Why the write failed, in plain ASCII; empty when not known.
  const std::string& Reason() const noexcept { return reason_; }

 private:
  EIniFileException(Text message, const Text& path, int error, std::string reason)
      : Exception(std::move(message)), fileName_(path), errno_(error), reason_(std::move(reason)) {}

  static std::string DescriptionOf(int error) {
    const char* text = error != 0 ? ::strerrordesc_np(error) : nullptr;
    return text ? text : "error " + std::to_string(error);
  }

  Text fileName_;
  int errno_;
  std::string reason_;
};

}  // namespace lexomat
