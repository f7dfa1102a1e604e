// The toolkit tests' main: GoogleTest's, running every test once on each vector target that this
// processor runs (or on the one named by LEXOMAT_SIMD_TARGET), and saying at the end which targets
// of the build the run covered.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "toolkit/testing/simd_targets.h"

using namespace lexomat;

namespace {

// Each iteration of the run forces the next target.
class OneTargetAnIteration : public testing::EmptyTestEventListener {
 public:
  explicit OneTargetAnIteration(std::vector<SimdTarget> targets) : targets_(std::move(targets)) {}

  void OnTestIterationStart(const testing::UnitTest&, int iteration) override {
    const SimdTarget target = targets_[static_cast<std::size_t>(iteration) % targets_.size()];
    ForceSimdTarget(target);
    std::printf("[ SIMD     ] target %s\n", SimdTargetName(target).c_str());
    std::fflush(stdout);
    bool seen = false;
    for (const SimdTarget& c : covered_) seen = seen || c == target;
    if (!seen) covered_.push_back(target);
  }

  void OnTestProgramEnd(const testing::UnitTest& unit) override {
    ResetSimdTarget();
    if (unit.test_to_run_count() == 0) return;
    std::printf("%s\n", SimdCoverageLine(covered_).c_str());
  }

 private:
  std::vector<SimdTarget> targets_;
  std::vector<SimdTarget> covered_;
};

// The targets of the run; an unknown name is an error, not a silent run on nothing.
std::vector<SimdTarget> TheRunsTargets() {
  const char* wanted = std::getenv("LEXOMAT_SIMD_TARGET");
  std::vector<SimdTarget> here = SimdTargetsHere();
  if (wanted == nullptr || *wanted == '\0') return here;
  for (const SimdTarget& target : here) {
    if (SimdTargetName(target) == wanted) return {target};
  }
  std::fprintf(stderr, "LEXOMAT_SIMD_TARGET=%s: not a vector target this processor runs\n", wanted);
  std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  std::vector<SimdTarget> targets = TheRunsTargets();
  if (GTEST_FLAG_GET(repeat) == 1) GTEST_FLAG_SET(repeat, static_cast<int>(targets.size()));
  ::testing::UnitTest::GetInstance()->listeners().Append(
      new OneTargetAnIteration(std::move(targets)));
  return RUN_ALL_TESTS();
}
