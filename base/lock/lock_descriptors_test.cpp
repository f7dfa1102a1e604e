// A lock that is not taken leaves no descriptor behind: a bot that keeps timing out on a busy
// base must not run out of descriptors.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "base/lock/file_lock.h"
#include "base/testing/test_folder.h"

using namespace lexomat;

namespace fs = std::filesystem;

namespace {

std::size_t OpenDescriptors() {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

TEST(FileLockDescriptors, ALockTimedOutOrUnavailableKeepsNoneOpen) {
  TestFolder folder;
  const fs::path lockPath = folder / "base.ini.lock";
  const FileLock held = FileLock::Acquire(lockPath, 0600, nullptr, std::chrono::milliseconds(100));
  ASSERT_EQ(held.state(), FileLock::State::kHeld);
  const std::size_t before = OpenDescriptors();
  for (int i = 0; i < 3; ++i) {
    const FileLock busy =
        FileLock::Acquire(lockPath, 0600, nullptr, std::chrono::steady_clock::now());
    EXPECT_EQ(busy.state(), FileLock::State::kTimedOut);
    const FileLock none = FileLock::Acquire(folder / "missing" / "base.ini.lock", 0600, nullptr,
                                            std::chrono::steady_clock::now());
    EXPECT_EQ(none.state(), FileLock::State::kUnavailable);
  }
  EXPECT_EQ(OpenDescriptors(), before);
}

}  // namespace
