// The one-line summaries that --help, the manual pages and the window show: a truth says when it
// is 1; a position or a count says when it is 0, never 1.
#include <gtest/gtest.h>

#include <string>

#include "operations/operation.h"

using namespace operations;

namespace {

TEST(Summary, ATruthTellsWhenItIsOneAndAnIntegerWhenItIsZero) {
  for (const Operation& op : Operations()) {
    const std::string summary = op.summary;
    if (op.result == ResultKind::kTruth) {
      EXPECT_NE(summary.find("1 when "), std::string::npos) << op.name << ": " << summary;
      EXPECT_EQ(summary.find("0 when"), std::string::npos) << op.name << ": " << summary;
    }
    if (op.result == ResultKind::kInteger) {
      EXPECT_EQ(summary.find("1 when"), std::string::npos) << op.name << ": " << summary;
    }
  }
}

}  // namespace
