// The toolkit tests' main: GoogleTest's, after choosing the vector targets of the run.
#include <gtest/gtest.h>

#include "toolkit/testing/simd_targets.h"

using namespace lexomat;

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  UseTheRunsSimdTargets();
  return RUN_ALL_TESTS();
}
