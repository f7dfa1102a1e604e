#include "toolkit/simd_target.h"

#include <hwy/targets.h>

#include <atomic>

namespace lexomat {

namespace {

bool ProcessorHasVbmi() {
#if defined(__x86_64__)
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
         __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512vbmi2");
#else
  return false;
#endif
}

bool VbmiBuilt() {
#if defined(__x86_64__)
  return (HWY_TARGETS & HWY_AVX3) != 0;
#else
  return false;
#endif
}

// What the processor has, asked once. Highway's own dispatch asks again only after its choice
// is forced or reset, which only ForceSimdTarget and ResetSimdTarget do.
struct Processor {
  std::int64_t targets = hwy::SupportedTargets() & HWY_TARGETS;
  bool vbmi = VbmiBuilt() && ProcessorHasVbmi() && (targets & HWY_AVX3) != 0;
};

const Processor& TheProcessor() {
  static const Processor processor;
  return processor;
}

std::int64_t Best(std::int64_t targets) {
  return targets & -targets;
}

SimdTarget BestHere() {
  const Processor& p = TheProcessor();
  return {Best(p.targets), p.vbmi};
}

// The choice, read by every operation; relaxed loads, since a forced choice is made between the
// operations of one thread.
struct Choice {
  std::atomic<std::int64_t> highway;
  std::atomic<bool> vbmi;
};

Choice& TheChoice() {
  static Choice choice{BestHere().highway, BestHere().vbmi};
  return choice;
}

void Choose(SimdTarget target) {
  Choice& choice = TheChoice();
  choice.highway.store(target.highway, std::memory_order_relaxed);
  choice.vbmi.store(target.vbmi, std::memory_order_relaxed);
}

// Highway's targets, best first, with the VBMI kernels' ahead of plain AVX-512 where they exist.
std::vector<SimdTarget> Targets(std::int64_t highway, bool vbmi) {
  std::vector<SimdTarget> targets;
  if (vbmi) targets.push_back({HWY_AVX3, true});
  for (std::int64_t rest = highway; rest != 0; rest &= rest - 1) targets.push_back({Best(rest)});
  return targets;
}

}  // namespace

bool VbmiChosen() {
  return TheChoice().vbmi.load(std::memory_order_relaxed);
}

SimdTarget ChosenSimdTarget() {
  const Choice& choice = TheChoice();
  return {choice.highway.load(std::memory_order_relaxed),
          choice.vbmi.load(std::memory_order_relaxed)};
}

std::vector<SimdTarget> SimdTargetsBuilt() {
  return Targets(HWY_TARGETS, VbmiBuilt());
}

std::vector<SimdTarget> SimdTargetsHere() {
  return Targets(TheProcessor().targets, TheProcessor().vbmi);
}

std::string SimdTargetName(SimdTarget target) {
  if (target.vbmi) return "AVX3_VBMI";
  return hwy::TargetName(target.highway);
}

void ForceSimdTarget(SimdTarget target) {
  hwy::SetSupportedTargetsForTest(target.highway);
  Choose(target);
}

void ResetSimdTarget() {
  hwy::SetSupportedTargetsForTest(0);
  Choose(BestHere());
}

}  // namespace lexomat
