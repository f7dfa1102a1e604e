// A byte string in storage of its own whose new bytes are not zeroed: what a whole file is read
// straight into, where zeroing the storage first would cost a good part of the read. Its few
// members are named as std::string's, so that one reading loop serves both.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

namespace lexomat {

class ByteBuffer {
 public:
  ByteBuffer() = default;

  // A copy of bytes.
  explicit ByteBuffer(std::string_view bytes);

  // Sets the size, keeping the bytes up to the smaller of the two sizes; the bytes beyond the old
  // size are unset until written. Growing beyond what was ever held copies into new storage;
  // raises std::bad_alloc when there is no memory for it.
  void resize(std::size_t size);

  char* data() { return data_.get(); }
  std::size_t size() const { return size_; }
  std::string_view view() const { return {data_.get(), size_}; }

 private:
  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace lexomat
