// Test-only: running test bodies on each vector target, and saying which targets a run covered.
#pragma once

#include <string>
#include <vector>

#include "toolkit/simd_target.h"

namespace lexomat {

// body(name) once on each target that this processor runs, forced to it; the choice made before
// comes back after.
template <class Body>
void ForEachSimdTarget(Body body) {
  const SimdTarget before = ChosenSimdTarget();
  for (const SimdTarget& target : SimdTargetsHere()) {
    ForceSimdTarget(target);
    body(SimdTargetName(target).c_str());
  }
  ForceSimdTarget(before);
}

// "SIMD targets covered: AVX3_VBMI AVX3 …", and the targets of the build that covered leaves out
// ("; not covered: …"), so that a run on a processor without AVX-512 VBMI says "VBMI not covered"
// instead of passing silently.
inline std::string SimdCoverageLine(const std::vector<SimdTarget>& covered) {
  std::string line = "SIMD targets covered:";
  std::string missed;
  bool vbmiMissed = false;
  for (const SimdTarget& target : SimdTargetsBuilt()) {
    bool in = false;
    for (const SimdTarget& c : covered) in = in || c == target;
    (in ? line : missed) += " " + SimdTargetName(target);
    vbmiMissed = vbmiMissed || (!in && target.vbmi);
  }
  if (!missed.empty()) line += "; not covered:" + missed;
  if (vbmiMissed) line += "; VBMI not covered";
  return line;
}

}  // namespace lexomat
