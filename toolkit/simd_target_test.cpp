#include "toolkit/simd_target.h"

#include <gtest/gtest.h>

#include "toolkit/testing/simd_targets.h"

using namespace lexomat;

namespace {

bool Has(const std::string& line, const std::string& part) {
  return line.find(part) != std::string::npos;
}

}  // namespace

// The targets here are the build's that this processor runs, best first, and the baseline is
// always among them.
TEST(SimdTargets, HereAreBuiltOnesBestFirst) {
  const std::vector<SimdTarget> built = SimdTargetsBuilt();
  const std::vector<SimdTarget> here = SimdTargetsHere();
  ASSERT_FALSE(here.empty());
  EXPECT_EQ(here.back(), built.back());
  std::size_t at = 0;
  for (const SimdTarget& target : here) {
    while (at < built.size() && !(built[at] == target)) ++at;
    ASSERT_LT(at, built.size()) << SimdTargetName(target) << " not built, or out of order";
  }
}

// A forced target holds until the next force; the reset returns to the best target here.
TEST(SimdTargets, ForcedUntilReset) {
  const SimdTarget before = ChosenSimdTarget();
  for (const SimdTarget& target : SimdTargetsHere()) {
    ForceSimdTarget(target);
    EXPECT_EQ(ChosenSimdTarget(), target);
    EXPECT_EQ(VbmiChosen(), target.vbmi);
  }
  ResetSimdTarget();
  EXPECT_EQ(ChosenSimdTarget(), SimdTargetsHere().front());
  ForceSimdTarget(before);
}

TEST(SimdTargets, CoverageLineNamesWhatARunMissed) {
  const std::vector<SimdTarget> built = SimdTargetsBuilt();
  const std::string all = SimdCoverageLine(built);
  EXPECT_FALSE(Has(all, "not covered")) << all;
  EXPECT_TRUE(Has(all, "SIMD targets covered: " + SimdTargetName(built.front()))) << all;

  const std::string baseline = SimdCoverageLine({built.back()});
  EXPECT_TRUE(Has(baseline, "not covered: " + SimdTargetName(built.front()))) << baseline;
  EXPECT_EQ(Has(baseline, "; VBMI not covered"), built.front().vbmi) << baseline;
}
