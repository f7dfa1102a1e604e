#include "base/byte_buffer.h"

#include <cstring>

#include "toolkit/huge_pages.h"

namespace lexomat {

ByteBuffer::ByteBuffer(std::string_view bytes) {
  resize(bytes.size());
  if (!bytes.empty()) std::memcpy(data_.get(), bytes.data(), bytes.size());
}

void ByteBuffer::resize(std::size_t size) {
  if (size > capacity_) {
    auto grown = std::make_unique_for_overwrite<char[]>(size);
    AdviseHugePages(grown.get(), size);
    if (size_ > 0) std::memcpy(grown.get(), data_.get(), size_);
    data_ = std::move(grown);
    capacity_ = size;
  }
  size_ = size;
}

}  // namespace lexomat
