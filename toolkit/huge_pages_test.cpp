#include "toolkit/huge_pages.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

using namespace lexomat;

namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;

// The VmFlags of the mapping that holds address, from /proc/self/smaps ("hg" marks the advice).
std::string FlagsOfMappingAt(const void* address) {
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  bool inside = false;
  while (std::getline(smaps, line)) {
    std::uintptr_t begin = 0, end = 0;
    char dash = 0;
    std::istringstream range(line);
    if (range >> std::hex >> begin >> dash >> end && dash == '-') {
      inside = begin <= at && at < end;
      continue;
    }
    if (inside && line.rfind("VmFlags:", 0) == 0) return line;
  }
  return "";
}

// An anonymous mapping of its own, so that its flags are those the advice gave it.
struct Mapping {
  explicit Mapping(std::size_t n)
      : size(n),
        data(mmap(nullptr, n, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)) {}
  ~Mapping() { munmap(data, size); }
  std::size_t size;
  void* data;
};

}  // namespace

// The whole huge pages inside a buffer are advised, whatever its size; a buffer that holds none
// is left alone.
TEST(HugePages, AdvisedWhereAWholeHugePageLiesInside) {
  if (!std::filesystem::exists("/sys/kernel/mm/transparent_hugepage")) {
    GTEST_SKIP() << "the kernel has no transparent huge pages";
  }
  constexpr std::ptrdiff_t kHuge = 2 * kMiB;
  struct Case {
    std::ptrdiff_t start;  // from a huge page's start
    std::size_t size;
    std::ptrdiff_t probe;  // where the advice is looked for, from the same start
    bool advised;
  };
  const Case cases[] = {
      {-1, kHuge + 2, kHuge / 2, true},  // just holds one
      {1, kHuge, kHuge / 2, false},      // holds none whole
      {-1, kHuge, kHuge / 2, false},          {-kHuge / 2, 3 * kMiB, kHuge / 2, true},
      {1, 9 * kMiB, kHuge + kHuge / 2, true},
  };
  for (const Case& c : cases) {
    Mapping buffer(16 * kMiB);
    ASSERT_NE(buffer.data, MAP_FAILED);
    // A huge page's start with room before and after it.
    const auto first = (reinterpret_cast<std::uintptr_t>(buffer.data) + kHuge - 1) & ~(kHuge - 1);
    auto* huge = reinterpret_cast<char*>(first + kHuge);
    AdviseHugePages(huge + c.start, c.size);
    const std::string flags = FlagsOfMappingAt(huge + c.probe);
    EXPECT_EQ(flags.find(" hg") != std::string::npos, c.advised)
        << c.start << " + " << c.size << ": " << flags;
  }
}
