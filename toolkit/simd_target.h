// The vector target that the toolkit's kernels run on, chosen once per process. Asking the
// processor what it has (cpuid, xgetbv) traps to the hypervisor in a virtual machine and costs
// microseconds, so it is asked once, at the first choice, and never by an operation.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lexomat {

// One target: Highway's (its target bit), and whether the hand-written AVX-512 VBMI and VBMI2
// kernels run in place of Highway's there. Those count as a target of their own, "AVX3_VBMI",
// so that Highway's AVX-512 kernels are tested on a processor that has VBMI too.
struct SimdTarget {
  std::int64_t highway = 0;
  bool vbmi = false;

  friend bool operator==(const SimdTarget&, const SimdTarget&) = default;
};

// Whether the chosen target has the VBMI kernels: a load of a flag, no question to the processor.
bool VbmiChosen();

SimdTarget ChosenSimdTarget();

// Every target that this build holds, best first; and those of them that this processor runs.
std::vector<SimdTarget> SimdTargetsBuilt();
std::vector<SimdTarget> SimdTargetsHere();

// "AVX3_VBMI", "AVX3", "AVX2", …, Highway's names for its own.
std::string SimdTargetName(SimdTarget target);

// For tests and benchmarks that measure one target: the operations run on target (one of
// SimdTargetsHere()) until the next call of either; ResetSimdTarget returns to the best.
void ForceSimdTarget(SimdTarget target);
void ResetSimdTarget();

}  // namespace lexomat
