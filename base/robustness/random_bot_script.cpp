#include "base/robustness/random_bot_script.h"

#include <random>
#include <string>

#include "toolkit/cp1251.h"

namespace lexomat {

namespace {

Text Word(const char* utf8, unsigned n) {
  return cp1251::FromUtf8(std::string(utf8) + std::to_string(n));
}

}  // namespace

BotStep ScriptStep(std::uint32_t seed, std::uint32_t index) {
  std::mt19937 random(seed * 7919u + index);
  const auto pick = [&](unsigned n) { return static_cast<unsigned>(random() % n); };
  // Few questions and answers, so that steps meet each other's entries; some questions are
  // among the filled ones ("вопрос N"), some new.
  const Text question = pick(2) ? Word("вопрос ", pick(8)) : Word("кот", pick(4));
  const Text answer = Word("ответ ", pick(6));
  const Text other = pick(2) ? Word("кот", pick(4)) : Word("ответ ", pick(6));
  const auto kind = static_cast<BotStep::Kind>(pick(6));
  return BotStep{kind, question, answer, other};
}

void RunStep(vBot& bot, const BotStep& step) {
  switch (step.kind) {
    case BotStep::Kind::kAdd:
      bot.AddVoprosOtvet(step.question, step.answer);
      return;
    case BotStep::Kind::kEditVopros:
      bot.EditVopros(step.question, step.other);
      return;
    case BotStep::Kind::kEditOtvet:
      bot.EditOtvet(step.question, step.answer, step.other);
      return;
    case BotStep::Kind::kDeleteOtvet:
      bot.DeleteOtvet(step.question, step.answer);
      return;
    case BotStep::Kind::kDeleteVopros:
      bot.DeleteVopros(step.question);
      return;
    case BotStep::Kind::kRead:
      bot.GetOtvet(step.question);
      return;
  }
}

std::string FilledBase(int count) {
  std::string bytes;
  std::size_t length = 0;
  for (int n = 0; n < count; ++n) {
    const std::string key = "?" + cp1251::FromUtf8("вопрос " + std::to_string(n)).str();
    // One section per key length, as the base begins them (no length reaches 1988 keys here).
    if (key.size() != length) {
      length = key.size();
      bytes += "[" + std::to_string(length) + "_0]\r\n";
    }
    bytes += key + "=" + cp1251::FromUtf8("ответ " + std::to_string(n) + "|да|").str() + "\r\n";
  }
  return bytes;
}

}  // namespace lexomat
