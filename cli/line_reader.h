// Lines of a file descriptor, read through one buffer over read(2). A line is held only up to a
// limit: a longer one is read to its end and dropped, so memory stays bounded whatever arrives.
// Before a read that would wait for input the idle hook runs: lexomat-cli flushes its answers
// there, so pipelined requests share a write while a client that sends one and waits is
// answered at once.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class LineReader {
 public:
  enum class Status {
    kLine,       // line holds the next line, without its '\n'
    kTooLong,    // the next line was longer than the limit; it was skipped and line is empty
    kNoMemory,   // memory ran out while holding the next line; it was skipped and line is empty
    kEnd,        // end of input, or the idle hook asked to stop
    kReadError,  // reading failed; errno tells why
  };

  // onIdle returns false to stop reading (the next line is then kEnd).
  LineReader(int fd, std::size_t maxLine, std::function<bool()> onIdle);

  // The next line of at most maxLine bytes; a last line without '\n' counts as a line.
  Status Next(std::string& line);

 private:
  enum class Fill { kData, kEnd, kError };
  Fill Refill();
  // Adds n bytes to line, or returns why the line is dropped instead.
  Status Hold(std::string& line, const char* from, std::size_t n) const;
  bool InputWaiting() const;

  int fd_;
  std::size_t maxLine_;
  std::function<bool()> onIdle_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;  // the unread bytes are buffer_[begin_, end_)
  std::size_t end_ = 0;
  bool stopped_ = false;
};
