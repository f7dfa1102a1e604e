// A reproducible sequence of random bot operations over a few questions and answers, so that a
// writer process and a checker can run the same steps: the writer on the base under test, the
// checker on a copy, to know the state before and after any step.
#pragma once

#include <cstdint>
#include <string>

#include "base/vbot.h"

namespace lexomat {

struct BotStep {
  enum class Kind { kAdd, kEditVopros, kEditOtvet, kDeleteOtvet, kDeleteVopros, kRead };
  Kind kind;
  Text question;
  Text answer;
  Text other;  // the new question or the new answer
};

// Step number index of the script with that seed; the same arguments give the same step.
BotStep ScriptStep(std::uint32_t seed, std::uint32_t index);

// Runs the step on the bot (results are not looked at: the file is what counts).
void RunStep(vBot& bot, const BotStep& step);

// A base file of count questions, "вопрос N" with answers "ответ N|да|", in the sections that the
// base itself would use (count up to 1988), for a file large enough that writing it takes a
// while.
std::string FilledBase(int count);

}  // namespace lexomat
