// SPDX-License-Identifier: MIT
// vDataForBase, the storage object of the question-and-answer base: one INI file whose sections
// are named by key length and running number ("4_0"), whose keys are "?" plus the question and
// whose values are answers texts ("да|нет|").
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
#include "found_question.h"

namespace lexomat {

class IniFile;
class QuestionIndex;

// Every operation is all or nothing: it reads the base file once, and its writes replace the
// file in one atomic step when it ends (ini_file.h). A write that cannot be made raises
// EIniFileException "Unable to write to PATH"; a malformed section name met by LastSection
// raises EConvertError; either leaves the file exactly as it was.

class vDataForBase : public vText {
 public:
  // Creates the base file empty when nothing of that name exists; a file that cannot be created
  // is not reported (reads then find nothing and the first write raises EIniFileException).
  explicit vDataForBase(const Text& path);
  ~vDataForBase();

  // 1 when an entry of that name exists, a folder included.
  TruthResult BaseFileExists(const Text& path);

  // The number of the last section (in file order) for that key length, 0 when there is none;
  // also stored in section. A malformed section name met on the way raises EConvertError.
  std::int32_t LastSection(std::int32_t keyLength);

  // Decimal length of key, joiningText, decimal section; also stored in sectionName.
  Text MakeSectionName(const Text& key, const Text& joiningText);

  // The answers text of question (without its "?"), empty when it has no entry. Found: section
  // and sectionName name the entry's section; not found: section is -1.
  Text ReadOtvety(const Text& question);

  // The answers text that ReadOtvety(question) gives, read through an INI layer of its own:
  // it changes no field, so any number of threads may call it at once, also while another
  // thread runs an operation on this object (which must not be destroyed meanwhile).
  Text OtvetyOf(const Text& question) const;

  // Writes "?question" = answers + "|" into the section that takes new entries of its length
  // (the last one, or the next when the last holds 1988 keys or more).
  void WriteVopros(const Text& question, const Text& answers);

  // Appends answer + "|" to the entry in section, right after a ReadOtvety that found it; an
  // unterminated answers text is closed with "|" first. Writes nothing while section is
  // negative (after a ReadOtvety that found nothing).
  void AppendOtvet(const Text& question, const Text& answer);

  // Replaces the answers text of the entry that the last ReadOtvety of question found, in place
  // in its section (sectionName), by answers + "|"; the question keeps one entry.
  void StoreOtvety(const Text& question, const Text& answers);

  // Deletes the entry that ReadOtvety finds and returns its answers text (empty when none).
  Text RemoveVopros(const Text& question);

  // The stored question that message most likely means (the rule: question_form.h), with its
  // answers as VseOtvety gives them; none when no question is close enough. Looks in an index of
  // the file's questions that this object builds at its first call and keeps: before each call
  // it compares the file's identity (device, inode, size, modification time) with the version
  // it indexed, and reads the file afresh when anyone replaced it; the changes of this object's
  // own bot operations are put into it without reading the file again. Changes no field.
  // Raises what GetOtvet raises (EConvertError for a malformed section name) when the file's
  // sections are not all of the plain form the base writes, and std::bad_alloc when memory
  // runs out.
  std::optional<FoundQuestion> FindQuestion(const Text& message);

  // For the bot's changing operations: within the operation, after its writes, notes what the
  // questions' entries now hold, when an index is kept (else does nothing).
  void NoteChanged(const std::vector<Text>& questions);
  // After the operation: puts what was noted into the index, when the operation replaced the
  // file of the version indexed; else the next FindQuestion reads the file afresh.
  void IndexNoted(std::uint64_t replacementsBefore);

  std::int32_t section = 0;
  std::unique_ptr<IniFile> ini;
  Text sectionName;
  Text otvety;
  std::vector<Text> list;
  const Text razd = Text("|");

 private:
  std::unique_ptr<QuestionIndex> index_;
  struct Noted;
  std::unique_ptr<Noted> noted_;
};

// The answers of an answers text, in order, as the walk of GetOtvet and NextOtvet gives them out
// (an unterminated tail is no answer): Answers("a||b|") is {"a", "", "b"}.
std::vector<Text> Answers(const Text& answersText);

}  // namespace lexomat
