// Test-only: runs a test body once on every vector target that Highway compiled and this
// processor supports, and the choice of targets for a whole run of the toolkit tests.
#pragma once

#include <hwy/targets.h>

#include <cstdint>
#include <cstdlib>

namespace lexomat {

// The targets the toolkit tests use outside ForEachSimdTarget: all that the processor supports,
// or only the baseline when LEXOMAT_SIMD_BASELINE is set (scripts/test runs the tests both ways,
// so every operation's tests also pass on the baseline).
inline void UseTheRunsSimdTargets() {
  hwy::SetSupportedTargetsForTest(std::getenv("LEXOMAT_SIMD_BASELINE") ? HWY_STATIC_TARGET : 0);
}

// body(name) once for each target, with dispatch limited to it.
template <class Body>
void ForEachSimdTarget(Body body) {
  for (std::int64_t target : hwy::SupportedAndGeneratedTargets()) {
    hwy::SetSupportedTargetsForTest(target);
    body(hwy::TargetName(target));
  }
  UseTheRunsSimdTargets();
}

}  // namespace lexomat
