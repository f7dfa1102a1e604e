/*
 * Splits the bytes of a descriptor into lines. Next scans the buffer for '\n', hands each piece to
 * Hold, and calls Refill when the buffer is used up. Once Hold drops a line, Next keeps skipping
 * to its end, so the following call starts on a fresh line.
 */
#include "cli/line_reader.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

namespace {

constexpr std::size_t kChunk = 64 * 1024;

}  // namespace

LineReader::LineReader(int fd, std::size_t maxLine, std::function<bool()> onIdle)
    : fd_(fd), maxLine_(maxLine), onIdle_(std::move(onIdle)), buffer_(kChunk) {}

LineReader::Status LineReader::Next(std::string& line) {
  line.clear();
  Status status = Status::kLine;  // becomes the reason once the line is dropped
  for (;;) {
    if (begin_ == end_) {
      const Fill fill = Refill();
      if (fill == Fill::kError) return Status::kReadError;
      if (fill == Fill::kEnd)
        return status != Status::kLine || !line.empty() ? status : Status::kEnd;
    }
    const char* from = buffer_.data() + begin_;
    const auto* newline = static_cast<const char*>(std::memchr(from, '\n', end_ - begin_));
    const std::size_t n = newline != nullptr ? newline - from : end_ - begin_;
    // After a drop, status is no longer kLine, so later pieces are skipped, not stored.
    if (status == Status::kLine) status = Hold(line, from, n);
    begin_ += n;
    if (newline != nullptr) {
      ++begin_;
      return status;
    }
  }
}

LineReader::Status LineReader::Hold(std::string& line, const char* from, std::size_t n) const {
  Status status = Status::kTooLong;
  // The '\n' is not counted, so a line of exactly maxLine_ bytes is kept.
  if (line.size() + n <= maxLine_) {
    try {
      line.append(from, n);
      return Status::kLine;
    } catch (const std::bad_alloc&) {
      status = Status::kNoMemory;
    }
  }
  // Give the memory of the dropped beginning back at once.
  std::string().swap(line);
  return status;
}

LineReader::Fill LineReader::Refill() {
  begin_ = end_ = 0;
  if (stopped_) return Fill::kEnd;
  if (!InputWaiting() && !onIdle_()) {
    // Remembered, so later calls neither read nor ask the hook again.
    stopped_ = true;
    return Fill::kEnd;
  }
  for (;;) {
    const ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Fill::kError;
    end_ = static_cast<std::size_t>(n);
    return n == 0 ? Fill::kEnd : Fill::kData;
  }
}

bool LineReader::InputWaiting() const {
  pollfd p{fd_, POLLIN, 0};
  // End of input and errors count as waiting too, since read then returns at once.
  return ::poll(&p, 1, 0) > 0;
}
