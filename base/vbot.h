// SPDX-License-Identifier: MIT
// vBot, the bot-level operations on the question-and-answer base, and the one global Bot.
#pragma once

#if __cplusplus < 202002L
#error "Lexomat's headers need C++20: compile with -std=c++20 or later"
#endif

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "../toolkit/text.h"
#include "../toolkit/vtext.h"
#include "vdataforbase.h"

namespace lexomat {

// Every operation but Log and NextOtvet needs base; without one it raises std::logic_error "vBot
// has no base" and touches nothing. Each one is all or nothing: it reads the base file once
// and its writes replace the file in one atomic step when it ends; an exception
// (EIniFileException when the file cannot be written or locked, EConvertError for a malformed
// section name) leaves the file exactly as it was. Threads: every operation but VseOtvety works
// in the fields of the bot and of its base, so a bot serves one thread at a time (guard it with
// a mutex to share it); VseOtvety alone may run in any number of threads at once.
class vBot : public vText {
 public:
  // 1 when the answer was stored: a new entry, or appended to an existing one that lacked it.
  // 0 for a question with "=", CR or LF, an answer with "|", CR or LF, or an answer already held.
  TruthResult AddVoprosOtvet(const Text& question, const Text& answer);

  // The question's first answer (empty when none); count then tells how many remain.
  Text GetOtvet(const Text& question);

  // The next answer of the loaded answers text; empty when none is left. Lowers count.
  Text NextOtvet();

  // The question's answers in their order, as the walk of GetOtvet and NextOtvet gives them
  // out (an unterminated tail is no answer); empty when it has none. Keeps nothing in the bot
  // and changes no field of it or its base: any number of threads may call it at once on one
  // bot, also while another thread runs another operation on it, as long as none replaces
  // base meanwhile. VseOtvety("кот") is {"мяу", "гав"} for an entry «мяу|гав|».
  std::vector<Text> VseOtvety(const Text& question) const;

  // The stored question that message most likely means, despite case, punctuation, blanks,
  // layout, look-alikes and typos (the rule: question_form.h), with its answers as VseOtvety
  // gives them and the distance; none when no stored question is close enough. With «как дела»
  // stored, «Как  дила?!» and `rfr ltkf` find it. Keeps nothing in the bot; its base keeps an
  // index of the questions, checked against the file before each call (vDataForBase::
  // FindQuestion), so an answer never comes from a version the file no longer has.
  std::optional<FoundQuestion> NaytiVopros(const Text& message);

  // Loads the question's answers text into otvety and counts its separators into count.
  void LoadOtvety(const Text& question);

  // 1 when the question's answers moved to newQuestion; 0 for equal questions, a question
  // without entry, or a new question that cannot be stored.
  TruthResult EditVopros(const Text& question, const Text& newQuestion);

  // 1 when answer was replaced by newAnswer, which then comes first.
  TruthResult EditOtvet(const Text& question, const Text& answer, const Text& newAnswer);

  // 1 when the question's entry was deleted.
  TruthResult DeleteVopros(const Text& question);

  // 1 when one occurrence of answer was deleted (the whole entry for its only answer).
  TruthResult DeleteOtvet(const Text& question, const Text& answer);

  // Appends line and CR LF to the named file, creating it when needed; reports nothing. Never
  // waits on the file: a FIFO without a reader, a full pipe or a stopped terminal gets nothing
  // (or only the part that fitted), as a file that cannot be opened does.
  void Log(const Text& fileName, const Text& line);

  std::unique_ptr<vDataForBase> base;
  std::int32_t count = 0;
  Text otvety;
  Text otvet;
  const Text razd = Text("|");
};

// Whether the base cannot store question as a question (it holds "=", CR or LF) or answer as an
// answer (it holds "|", CR or LF): what AddVoprosOtvet, EditVopros and EditOtvet refuse with 0.
bool UnstorableQuestion(const Text& question);
bool UnstorableAnswer(const Text& answer);

// The program's one bot, of static lifetime; it has no base until the window or the CLI gives
// it one.
extern vBot Bot;

}  // namespace lexomat
