#include "base/entry_list.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace lexomat;

namespace {

// Every number below the end given keeps its value, at the widths of three and four bytes, its
// neighbours untouched.
TEST(EntryList, KeepsEachNumberBelowTheEnd) {
  for (const std::uint32_t end : {std::uint32_t{1} << 24, std::uint32_t{0xFFFFFFFF}}) {
    const std::vector<std::uint32_t> numbers = {0, 1, 255, 256, 65535, 65536, end - 2, end - 1};
    EntryList list;
    list.Reset(numbers.size(), end);
    ASSERT_EQ(list.size(), numbers.size());
    for (std::size_t i = 0; i < numbers.size(); ++i) EXPECT_EQ(list[i], 0u);
    for (std::size_t i = 0; i < numbers.size(); ++i) list.Set(i, numbers[i]);
    for (std::size_t i = 0; i < numbers.size(); ++i) EXPECT_EQ(list[i], numbers[i]) << end;
  }
}

}  // namespace
