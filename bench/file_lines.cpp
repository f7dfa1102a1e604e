#include "bench/file_lines.h"

#include <utility>

#include "base/whole_file.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using namespace lexomat;

namespace {

// Splits text at its line ends, calling add(start, end) for each line. Every CR and LF is an
// event, met in order: a CR right before an LF belongs to that LF's line end, any other CR ends a
// line of its own.
struct Splitter {
  std::string_view text;
  std::size_t start = 0;

  template <typename Add>
  void at(std::size_t p, Add& add) {
    if (text[p] == '\r') {
      if (p + 1 < text.size() && text[p + 1] == '\n') return;
      add(start, p);
    } else {
      add(start, p > start && text[p - 1] == '\r' ? p - 1 : p);
    }
    start = p + 1;
  }

  // Without an end, the rest is a line when it holds something.
  template <typename Add>
  void finish(Add& add) {
    if (start < text.size()) add(start, text.size());
  }
};

// Calls add(start, end) for each line of text.
template <typename Add>
void SplitLines(std::string_view text, Add add) {
  Splitter split{text};
  std::size_t p = 0;
#if defined(__SSE2__)
  // Sixteen bytes a step, looking only at the CRs and LFs among them: a search a line would cost
  // a call for every fifty bytes of a base.
  const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
  for (; p + 16 <= text.size(); p += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + p));
    auto ends = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr))));
    for (; ends != 0; ends &= ends - 1)
      split.at(p + static_cast<unsigned>(__builtin_ctz(ends)), add);
  }
#endif
  for (; p < text.size(); ++p) {
    if (text[p] == '\n' || text[p] == '\r') split.at(p, add);
  }
  split.finish(add);
}

}  // namespace

FileLines::FileLines(ByteBuffer bytes) : bytes_(std::move(bytes)) {
  index();
}

FileLines::FileLines(std::shared_ptr<ReadableFile> file, ByteBuffer bytes)
    : file_(std::move(file)), bytes_(std::move(bytes)) {
  index();
}

// Counted first, so that the starts take one block of the right size: growing them line by line
// would cost as much as finding the lines.
void FileLines::index() {
  const std::string_view text = bytes_.view();
  count_ = 0;
  SplitLines(text, [&](std::size_t, std::size_t) { ++count_; });
  starts_.clear();
  starts_.reserve(count_ + 1);
  SplitLines(text, [&](std::size_t start, std::size_t end) {
    const bool crLf = end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n';
    starts_.push_back(static_cast<std::uint32_t>(start) | (crLf ? kCrLf : 0));
  });
  starts_.push_back(static_cast<std::uint32_t>(text.size()));
  letGo_ = false;
}

std::string_view FileLines::operator[](std::size_t i) const {
  if (letGo_ || i >= count_) return {};
  const std::uint32_t start = starts_[i] & ~kCrLf;
  const std::uint32_t next = starts_[i + 1] & ~kCrLf;
  std::uint32_t end = next;
  if (starts_[i] & kCrLf) {
    end -= 2;
  } else if (i + 1 < count_ || (next > start && (bytes_.view()[next - 1] == '\n' ||
                                                 bytes_.view()[next - 1] == '\r'))) {
    end -= 1;
  }
  return {bytes_.view().data() + start, end - start};
}

void FileLines::letGo() {
  if (!file_) return;
  bytes_ = ByteBuffer();
  std::vector<std::uint32_t>().swap(starts_);
  letGo_ = true;
}

int FileLines::readBack() {
  if (!letGo_) return 0;
  const int error = file_->ReadWhole(bytes_);
  if (error != 0) {
    bytes_ = ByteBuffer();
    count_ = 0;
    return error;
  }
  index();
  return 0;
}
