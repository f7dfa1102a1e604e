#include "toolkit/text.h"

#include <algorithm>
#include <utility>

#include "toolkit/byte_map.h"
#include "toolkit/case_table.h"
#include "toolkit/large_string.h"

namespace lexomat {

namespace {

bool InRange(const Text& t, std::int32_t p) {
  return p >= 1 && p <= t.Length();
}

}  // namespace

char& Text::operator[](std::int32_t p) {
  if (!InRange(*this, p)) OutOfRange();
  return Own()[static_cast<std::size_t>(p - 1)];
}

char Text::operator[](std::int32_t p) const {
  if (!InRange(*this, p)) OutOfRange();
  return view()[static_cast<std::size_t>(p - 1)];
}

Text Copy(const Text& t, std::int32_t index, std::int32_t count) {
  return Text(LargeCopy(CopiedPart(t, index, count)));
}

std::string_view CopiedPart(const Text& t, std::int32_t index, std::int32_t count) {
  if (index > t.Length() || count < 1) return {};
  // A raised index keeps the count: Copy("abcdef", 0, 3) is "abc", not "ab".
  if (index < 1) index = 1;
  const std::int32_t available = t.Length() - index + 1;
  const auto n = static_cast<std::size_t>(std::min(count, available));
  return t.view().substr(static_cast<std::size_t>(index - 1), n);
}

std::int32_t Pos(const Text& t, const Text& needle) {
  if (needle.empty() || t.empty()) return 0;
  const std::size_t at = t.view().find(needle.view());
  return at == std::string_view::npos ? 0 : static_cast<std::int32_t>(at) + 1;
}

void Delete(Text& t, std::int32_t index, std::int32_t count) {
  if (t.empty() || index < 1 || index > t.Length() || count < 1) return;
  const std::int32_t available = t.Length() - index + 1;
  t.str().erase(static_cast<std::size_t>(index - 1),
                static_cast<std::size_t>(std::min(count, available)));
}

void SetLength(Text& t, std::int32_t n) {
  if (n <= 0) {
    t.str().clear();
    return;
  }
  if (n < t.Length()) t.str().resize(static_cast<std::size_t>(n));
}

Text LowerCase(const Text& t) {
  return Text(MappedCopy(case_table::LowerMap(), t.view()));
}

Text LowerCase(Text&& t) {
  MapBytes(case_table::LowerMap(), t.str().data(), t.str().data(), t.str().size());
  return std::move(t);
}

Text UpperCase(const Text& t) {
  return Text(MappedCopy(case_table::UpperMap(), t.view()));
}

Text UpperCase(Text&& t) {
  MapBytes(case_table::UpperMap(), t.str().data(), t.str().data(), t.str().size());
  return std::move(t);
}

}  // namespace lexomat
