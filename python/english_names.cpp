#include "python/english_names.h"

#include <string>
#include <unordered_map>

#include "base/vbot.h"
#include "operations/parameter.h"
#include "toolkit/vtext.h"

using namespace lexomat;

namespace english_names {
namespace {

using operations::Arguments;
using operations::Refusal;
using operations::RefusalKind;

constexpr Default kFalse = Default::kFalse;
constexpr Default kTrue = Default::kTrue;
constexpr Default kLeftOut = Default::kLeftOut;

// The kind kValue is what makes this a ValueError in Python; the other kinds map to other classes.
[[noreturn]] void Refuse(const std::string& message) {
  throw Refusal(RefusalKind::kValue, message);
}

// A question is part of an INI key, so a "=" inside it would end the key early. name is the
// English parameter name, so the message points at the argument to change.
void RefuseQuestion(const char* name, const Text& question) {
  if (UnstorableQuestion(question)) {
    Refuse(std::string(name) + " holds \"=\" or a line break, which the base cannot store");
  }
}

// Answers share one value with "|" after each, as in "да|нет|", so a single answer "да|нет" would
// read back as two.
void RefuseAnswer(const char* name, const Text& answer) {
  if (UnstorableAnswer(answer)) {
    Refuse(std::string(name) + " holds \"|\" or a line break, which the base cannot store");
  }
}

// A zero byte would end the text there, as the buffer is a C string.
void RefuseZero(const char* name, const Text& t) {
  if (t.view().find('\0') != std::string_view::npos) {
    Refuse(std::string(name) + " holds a zero byte, which would cut it short");
  }
}

// Transliter stops at the last character whose output fits the buffer's 254 characters; the
// English form refuses what would not fit whole. Pieces of 84 characters always fit an empty
// buffer, so their outputs add up to the whole length.
void RefuseLongTransliteration(const Arguments& a) {
  // These checks come before the measuring below, which goes through c_str(): a zero byte would
  // end a piece early and make the length come out too small.
  RefuseZero("text", a.text(0));
  RefuseZero("prefix", a.text(1));
  // The size holds while no character gives more than three: 84 × 3 = 252 fits in 254, but 84 × 4
  // = 336 would not.
  constexpr std::size_t kAlwaysFits = 84;
  const std::string_view src = a.text(0).view();
  // The prefix is counted once here, since the pieces are transliterated into empty buffers
  // without it.
  std::size_t length = a.text(1).view().size();
  vText v;
  // The loop ends as soon as the total is too long, so a huge text costs few pieces. With a prefix
  // of 10 and a first piece that gives 252, length is 262 and no second piece is tried.
  for (std::size_t at = 0; at < src.size() && length < kTransliterBufferSize; at += kAlwaysFits) {
    TransliterBuffer buffer{};
    v.Transliter(std::string(src.substr(at, kAlwaysFits)).c_str(), buffer);
    length += TransliterBufferText(buffer).view().size();
  }
  // Exactly 254 passes; the buffer's last place is for the closing zero.
  if (length > kTransliterBufferSize - 1) {
    Refuse("the transliteration would be longer than the 254 characters that it may hold");
  }
}

// Indexes count the left-out changed as well, so source is 2 and target 3. Source "abc" with
// target "xy" is refused (2 < 3); a target of equal or greater length passes.
void RefuseShortTable(const Arguments& a) {
  if (a.text(3).view().size() < a.text(2).view().size()) {
    Refuse("target is shorter than source: every character of source needs its replacement");
  }
}

std::vector<Entry> Table() {
  return {
      {"Copy", "copy", {{"text"}, {"index"}, {"count"}}},
      {"Pos", "position", {{"text"}, {"needle"}}},
      {"Delete", "delete", {{"text"}, {"index"}, {"count"}}},
      {"SetLength", "truncate", {{"text"}, {"length"}}},
      {"LowerCase", "lower_case", {{"text"}}},
      {"UpperCase", "upper_case", {{"text"}}},
      {"StrToInt", "parse_int", {{"text"}}},
      {"IntToStr", "format_int", {{"n"}}},
      {"Char", "char_at", {{"text"}, {"position"}}},
      {"DoPosle", "before_or_after", {{"text"}, {"before"}, {"separator"}}},
      {"CutDo", "cut_before", {{"text"}, {"separator"}}},
      {"ZamenitelFraz",
       "replace_phrase",
       {{"text"}, {"phrase"}, {"replacement"}, {"case_sensitive", kTrue}}},
      {"PoslednyayaFraza", "tail", {{"text"}, {"count"}}},
      {"PosOtDo",
       "find_in_range",
       {{"text"}, {"phrase"}, {"first"}, {"last"}, {"case_sensitive", kTrue}}},
      {"CountOtDo",
       "count_within",
       {{"text"}, {"phrase"}, {"minimum"}, {"maximum"}, {"case_sensitive", kTrue}}},
      {"CutOtDo", "between", {{"text"}, {"start"}, {"end"}}},
      {"FindFrazs", "contains_all", {{"text"}, {"phrases"}, {"separator"}}},
      {"Sravnit", "equal", {{"a"}, {"b"}, {"ignore_case", kFalse}}},
      {"NaEnglishe", "is_ascii", {{"text"}}},
      {"NaRuss", "has_no_latin", {{"text"}}},
      {"Anagramma", "anagram_key", {{"text"}}},
      {"BezPovtorov", "unique_chars", {{"text"}, {"ignore_case", kFalse}}},
      {"EstLiBukvy", "has_letters", {{"text"}, {"letters"}}},
      {"AntiAntibot",
       "replace_chars",
       {{"text"}, {"changed", kLeftOut}, {"source"}, {"target"}},
       RefuseShortTable,
       "target is shorter than source"},
      {"Transliter",
       "transliterate",
       {{"text"}, {"prefix"}},
       RefuseLongTransliteration,
       "the result would hold more than 254 characters (the buffer of Transliter), or text "
       "or prefix a zero byte"},
      {"Caps", "swap_case", {{"text"}}},
      {"NotLang", "swap_layout", {{"text"}}},
      {"FixLayout", "fix_layout", {{"text"}}},
      {"PoleChudes", "matches_mask", {{"mask"}, {"word"}, {"wildcard"}, {"case_sensitive", kTrue}}},
      {"AddVoprosOtvet",
       "add_answer",
       {{"question"}, {"answer"}},
       [](const Arguments& a) {
         RefuseQuestion("question", a.text(0));
         RefuseAnswer("answer", a.text(1));
       },
       "the base cannot store the question (it holds \"=\" or a line break) or the answer (it "
       "holds \"|\" or a line break); False then means only that the answer is already there"},
      {"GetOtvet", "first_answer", {{"question"}}},
      {"VseOtvety", "answers", {{"question"}}},
      {"NextOtvet", "next_answer", {}},
      {"LoadOtvety", "load_answers", {{"question"}}},
      {"EditVopros",
       "rename_question",
       {{"question"}, {"new_question"}},
       [](const Arguments& a) { RefuseQuestion("new_question", a.text(1)); },
       "the base cannot store new_question (it holds \"=\" or a line break)"},
      {"EditOtvet",
       "replace_answer",
       {{"question"}, {"answer"}, {"new_answer"}},
       [](const Arguments& a) { RefuseAnswer("new_answer", a.text(2)); },
       "the base cannot store new_answer (it holds \"|\" or a line break)"},
      {"DeleteVopros", "delete_question", {{"question"}}},
      {"DeleteOtvet", "delete_answer", {{"question"}, {"answer"}}},
      {"Log", "log", {{"file_name"}, {"line"}}},
  };
}

}  // namespace

const std::vector<Entry>& Entries() {
  // Built on the first call and never changed afterwards, so the pointers that EntryOf hands out
  // stay valid.
  static const std::vector<Entry> all = Table();
  return all;
}

const Entry* EntryOf(std::string_view operation) {
  static const auto byName = [] {
    std::unordered_map<std::string_view, const Entry*> map;
    // e must be a reference: the map keeps its address, and a copy would be gone after each turn.
    // If an operation had two rows, emplace would keep the first.
    for (const Entry& e : Entries()) map.emplace(e.operation, &e);
    return map;
  }();
  const auto it = byName.find(operation);
  // EnglishBinding turns nullptr into a logic_error, so an operation bound in English without a
  // row stops the import.
  return it == byName.end() ? nullptr : it->second;
}

}  // namespace english_names
