// Lines of a file descriptor through one buffer over read(2), a line held only up to a limit, so
// that memory stays bounded whatever arrives.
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

  // onIdle runs before any read that would wait for input (lexomat-cli flushes its answers there,
  // so pipelined requests share a write and a waiting client is answered at once); it returns
  // false to stop reading (the next line is then kEnd). A line longer than maxLine is read to its
  // end and dropped.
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
