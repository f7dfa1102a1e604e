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

// From 4 MiB on the whole huge pages inside a buffer are advised; a smaller buffer is left alone.
TEST(HugePages, AdvisedFromFourMiBOn) {
  if (!std::filesystem::exists("/sys/kernel/mm/transparent_hugepage")) {
    GTEST_SKIP() << "the kernel has no transparent huge pages";
  }
  for (const std::size_t size : {3 * kMiB, 4 * kMiB, 9 * kMiB}) {
    Mapping buffer(size + 2 * kMiB);
    ASSERT_NE(buffer.data, MAP_FAILED);
    auto* start = static_cast<char*>(buffer.data) + 1;
    AdviseHugePages(start, size);
    const char* middle = start + size / 2;
    EXPECT_EQ(FlagsOfMappingAt(middle).find(" hg") != std::string::npos, size >= 4 * kMiB)
        << size << " bytes: " << FlagsOfMappingAt(middle);
  }
}
