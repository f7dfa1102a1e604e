// SPDX-License-Identifier: MIT
// What vBot::NaytiVopros gives: the stored question that a message means.
#pragma once

#include <vector>

#include "../toolkit/text.h"

namespace lexomat {

struct FoundQuestion {
  Text question;              // as the base stores it
  std::vector<Text> answers;  // as VseOtvety gives them
  double distance;            // the typos between the two normal forms (question_form.h)
};

}  // namespace lexomat
