// Every operation's entry. The examples run as ExampleCommand prints them (quoted for the shell,
// with --base base.ini where they need a base) in a folder whose base.ini holds the question кот
// with the answers мяу and гав; an example argument holds no space, "" none at all, and is never
// a lone -, which lexomat-cli reads from standard input.
#include <cstring>

#include "base/vbot.h"
#include "base/vdataforbase.h"
#include "operations/catalog.h"
#include "toolkit/integer_text.h"
#include "toolkit/vtext.h"

using namespace lexomat;

namespace operations {
namespace {

constexpr ParamKind kText = ParamKind::kText;
constexpr ParamKind kInt = ParamKind::kInt;
constexpr ParamKind kUnsigned = ParamKind::kUnsigned;
constexpr ParamKind kFlag = ParamKind::kFlag;
constexpr ParamKind kCharacter = ParamKind::kCharacter;
constexpr ParamKind kBuffer = ParamKind::kBuffer;
constexpr ParamKind kFileName = ParamKind::kFileName;

Value Truthy(Truth t) {
  return TruthValue{t != 0};
}

vText& V(const Target& t) {
  return *t.text;
}
vBot& B(const Target& t) {
  return *t.bot;
}
vDataForBase& D(const Target& t) {
  return *t.base;
}

const Field kRazdLen{"razdLen",
                     [](const Target& t, const Arguments&) -> Value { return t.text->razdLen; }};
const std::vector<Field> kBotFields = {
    {"count", [](const Target& t, const Arguments&) -> Value { return t.bot->count; }},
    {"otvety", [](const Target& t, const Arguments&) -> Value { return t.bot->otvety; }},
    {"otvet", [](const Target& t, const Arguments&) -> Value { return t.bot->otvet; }},
};
const std::vector<Field> kBaseFields = {
    {"section", [](const Target& t, const Arguments&) -> Value { return t.base->section; }},
    {"sectionName", [](const Target& t, const Arguments&) -> Value { return t.base->sectionName; }},
};

// Transliter reads zero-terminated strings: a Text ends at its first zero byte there. The
// buffer's length was checked with the arguments.
Value RunTransliter(const Target& t, Arguments& a) {
  TransliterBuffer buffer{};
  const std::string start(a.text(1).c_str());
  std::memcpy(buffer.data(), start.data(), start.size());
  V(t).Transliter(std::string(a.text(0).c_str()).c_str(), buffer);
  return TransliterBufferText(buffer);
}

std::vector<Operation> Primitives() {
  constexpr Subject s = Subject::kNone;
  return {
      {"Copy",
       s,
       {{"t", kText}, {"index", kInt}, {"count", kInt}},
       false,
       ResultKind::kText,
       {},
       "count bytes of t from position index on (positions count from 1)",
       {"abcdef", "2", "3"},
       "bcd",
       [](const Target&, Arguments& a) -> Value {
         return Copy(a.text(0), a.integer(1), a.integer(2));
       }},
      {"Pos",
       s,
       {{"t", kText}, {"needle", kText}},
       false,
       ResultKind::kInteger,
       {},
       "the first position of needle in t, 0 when it does not occur",
       {"abcabc", "ca"},
       "3",
       [](const Target&, Arguments& a) -> Value { return Pos(a.text(0), a.text(1)); }},
      {"Delete",
       s,
       {{"t", kText}, {"index", kInt}, {"count", kInt}},
       false,
       ResultKind::kText,
       {},
       "t less count bytes from position index on",
       {"abcdef", "2", "3"},
       "aef",
       [](const Target&, Arguments& a) -> Value {
         Text t = std::move(a.text(0));
         Delete(t, a.integer(1), a.integer(2));
         return t;
       }},
      {"SetLength",
       s,
       {{"t", kText}, {"n", kInt}},
       false,
       ResultKind::kText,
       {},
       "t cut to its first n bytes",
       {"abcdef", "2"},
       "ab",
       [](const Target&, Arguments& a) -> Value {
         Text t = std::move(a.text(0));
         SetLength(t, a.integer(1));
         return t;
       }},
      {"LowerCase",
       s,
       {{"t", kText}},
       false,
       ResultKind::kText,
       {},
       "t with every letter in lower case",
       {"ПриВет"},
       "привет",
       [](const Target&, Arguments& a) -> Value { return LowerCase(std::move(a.text(0))); }},
      {"UpperCase",
       s,
       {{"t", kText}},
       false,
       ResultKind::kText,
       {},
       "t with every letter in upper case",
       {"ПриВет"},
       "ПРИВЕТ",
       [](const Target&, Arguments& a) -> Value { return UpperCase(std::move(a.text(0))); }},
      {"StrToInt",
       s,
       {{"t", kText}},
       false,
       ResultKind::kInteger,
       {},
       "the integer that t spells, decimal or hexadecimal after $ or 0x",
       {"$FF"},
       "255",
       [](const Target&, Arguments& a) -> Value { return StrToInt(a.text(0)); }},
      {"IntToStr",
       s,
       {{"n", kInt}},
       false,
       ResultKind::kText,
       {},
       "n in decimal",
       {"-42"},
       "-42",
       [](const Target&, Arguments& a) -> Value { return IntToStr(a.integer(0)); }},
      {"Char",
       s,
       {{"t", kText}, {"p", kInt}},
       false,
       ResultKind::kText,
       {},
       "the character at position p of t",
       {"привет", "3"},
       "и",
       [](const Target&, Arguments& a) -> Value {
         return Text(std::string(1, a.text(0)[a.integer(1)]));
       }},
  };
}

std::vector<Operation> TextOperations() {
  constexpr Subject s = Subject::kText;
  return {
      {"DoPosle",
       s,
       {{"text", kText}, {"before", kFlag}, {"razd", kText}},
       false,
       ResultKind::kText,
       {kRazdLen},
       "the part of text before (before 1) or after (before 0) the first razd",
       {"123-456", "1", "3-"},
       "12",
       [](const Target& t, Arguments& a) -> Value {
         return V(t).DoPosle(a.text(0), a.flag(1), a.text(2));
       }},
      {"CutDo",
       s,
       {{"text", kText, Direction::kInOut}, {"razd", kText}},
       false,
       ResultKind::kText,
       {{"text", [](const Target&, const Arguments& a) -> Value { return a.text(0); }},
        {"pos", [](const Target& t, const Arguments&) -> Value { return t.text->pos; }},
        kRazdLen},
       "cuts text at the first razd: returns the part before it and leaves the rest in text",
       {"123-456", "3-"},
       "12",
       [](const Target& t, Arguments& a) -> Value { return V(t).CutDo(a.text(0), a.text(1)); }},
      {"ZamenitelFraz",
       s,
       {{"text", kText}, {"fraza", kText}, {"zamena", kText}, {"caseSensitive", kFlag}},
       false,
       ResultKind::kText,
       {},
       "every occurrence of fraza replaced by zamena (caseSensitive 0: case not counting)",
       {"мамамыла", "ма", "па", "1"},
       "папамыла",
       [](const Target& t, Arguments& a) -> Value {
         return V(t).ZamenitelFraz(a.text(0), a.text(1), a.text(2), a.flag(3));
       }},
      {"PoslednyayaFraza",
       s,
       {{"text", kText}, {"n", kUnsigned}},
       false,
       ResultKind::kText,
       {},
       "the last n bytes of text",
       {"привет", "3"},
       "вет",
       [](const Target& t, Arguments& a) -> Value {
         return V(t).PoslednyayaFraza(a.text(0), a.pattern(1));
       }},
      {"PosOtDo",
       s,
       {{"text", kText},
        {"fraza", kText},
        {"from", kUnsigned},
        {"to", kUnsigned},
        {"caseSensitive", kFlag}},
       false,
       ResultKind::kInteger,
       {},
       "the first position from … to at which fraza starts, 0 when none",
       {"abcabc", "c", "4", "6", "1"},
       "6",
       [](const Target& t, Arguments& a) -> Value {
         return V(t).PosOtDo(a.text(0), a.text(1), a.pattern(2), a.pattern(3), a.flag(4));
       }},
      {"CountOtDo",
       s,
       {{"text", kText},
        {"fraza", kText},
        {"min", kUnsigned},
        {"max", kUnsigned},
        {"caseSensitive", kFlag}},
       false,
       ResultKind::kInteger,
       {},
       "how often fraza occurs in text, negated when that is outside min … max",
       {"ababab", "ab", "1", "2", "1"},
       "-3",
       [](const Target& t, Arguments& a) -> Value {
         return V(t).CountOtDo(a.text(0), a.text(1), a.pattern(2), a.pattern(3), a.flag(4));
       }},
      {"CutOtDo",
       s,
       {{"text", kText}, {"fromFraza", kText}, {"toFraza", kText}},
       false,
       ResultKind::kText,
       {},
       "what lies between fromFraza and toFraza",
       {"<b>жирный</b>", "<b>", "</b>"},
       "жирный",
       [](const Target& t, Arguments& a) -> Value {
         return V(t).CutOtDo(a.text(0), a.text(1), a.text(2));
       }},
      {"FindFrazs",
       s,
       {{"text", kText}, {"frazy", kText}, {"razd", kText}},
       false,
       ResultKind::kTruth,
       {},
       "1 when every phrase of the list frazy (each ended by razd) occurs in text",
       {"приветмир", "мир|при|", "|"},
       "1",
       [](const Target& t, Arguments& a) -> Value {
         return Truthy(V(t).FindFrazs(a.text(0), a.text(1), a.text(2)));
       }},
      {"Sravnit",
       s,
       {{"a", kText}, {"b", kText}, {"ignoreCase", kFlag}},
       false,
       ResultKind::kTruth,
       {},
       "1 when a equals b (ignoreCase 1: case not counting)",
       {"Привет", "привет", "1"},
       "1",
       [](const Target& t, Arguments& a) -> Value {
         return Truthy(V(t).Sravnit(a.text(0), a.text(1), a.flag(2)));
       }},
      {"NaEnglishe",
       s,
       {{"text", kText}},
       false,
       ResultKind::kTruth,
       {},
       "1 when text holds no Cyrillic (no byte above 0x7F)",
       {"hello"},
       "1",
       [](const Target& t, Arguments& a) -> Value { return Truthy(V(t).NaEnglishe(a.text(0))); }},
      {"NaRuss",
       s,
       {{"text", kText}},
       false,
       ResultKind::kTruth,
       {},
       "1 when text holds no Latin letter",
       {"привет"},
       "1",
       [](const Target& t, Arguments& a) -> Value { return Truthy(V(t).NaRuss(a.text(0))); }},
      {"Anagramma",
       s,
       {{"text", kText}},
       false,
       ResultKind::kText,
       {},
       "the letters of text in lower case, sorted",
       {"мировой"},
       "виймоор",
       [](const Target& t, Arguments& a) -> Value { return V(t).Anagramma(a.text(0)); }},
      {"BezPovtorov",
       s,
       {{"text", kText}, {"ignoreCase", kFlag}},
       false,
       ResultKind::kText,
       {},
       "text without its repeated characters, first occurrences kept",
       {"молоко", "0"},
       "молк",
       [](const Target& t, Arguments& a) -> Value {
         return V(t).BezPovtorov(a.text(0), a.flag(1));
       }},
      {"EstLiBukvy",
       s,
       {{"text", kText}, {"bukvy", kText}},
       false,
       ResultKind::kTruth,
       {},
       "1 when text holds every letter of bukvy, at least as often",
       {"апельсин", "липа"},
       "1",
       [](const Target& t, Arguments& a) -> Value {
         return Truthy(V(t).EstLiBukvy(a.text(0), a.text(1)));
       }},
      {"AntiAntibot",
       s,
       {{"text", kText}, {"changed", kFlag, Direction::kInOut}, {"from", kText}, {"to", kText}},
       false,
       ResultKind::kText,
       {{"changed", [](const Target&, const Arguments& a) -> Value { return Truthy(a.flag(1)); }}},
       "text with each character of from replaced by the one at its place in to, changed "
       "becomes 1 when any was",
       {"пpивeт", "0", "pe", "ре"},
       "привет",
       [](const Target& t, Arguments& a) -> Value {
         Truth changed = a.flag(1);
         Text result = V(t).AntiAntibot(a.text(0), changed, a.text(2), a.text(3));
         a.set(1, std::int32_t{changed != 0});
         return result;
       }},
      {"Transliter",
       s,
       {{"src", kText}, {"buffer", kBuffer, Direction::kIn, true}},
       false,
       ResultKind::kText,
       {},
       "buffer with the look-alike transliteration of src appended (both end at their first "
       "zero byte)",
       {"жук", ""},
       ">|<yk",
       RunTransliter},
      {"Caps",
       s,
       {{"text", kText}},
       false,
       ResultKind::kText,
       {},
       "text with the case of every letter inverted",
       {"ПрИвЕт"},
       "пРиВеТ",
       [](const Target& t, Arguments& a) -> Value { return V(t).Caps(a.text(0)); }},
      {"NotLang",
       s,
       {{"text", kText}},
       false,
       ResultKind::kText,
       {},
       "text typed in the wrong keyboard layout repaired",
       {"ghbdtn"},
       "привет",
       [](const Target& t, Arguments& a) -> Value { return V(t).NotLang(a.text(0)); }},
      {"FixLayout",
       s,
       {{"text", kText}},
       false,
       ResultKind::kText,
       {},
       "text with each word typed in the other keyboard layout repaired, the rest left alone",
       {"ltkf&"},
       "дела?",
       [](const Target& t, Arguments& a) -> Value { return V(t).FixLayout(a.text(0)); }},
      {"PoleChudes",
       s,
       {{"mask", kText}, {"word", kText}, {"wildcard", kCharacter}, {"caseSensitive", kFlag}},
       false,
       ResultKind::kTruth,
       {},
       "1 when word fits mask, wildcard standing for any one character",
       {"к_т", "кот", "_", "1"},
       "1",
       [](const Target& t, Arguments& a) -> Value {
         return Truthy(V(t).PoleChudes(a.text(0), a.text(1), a.character(2), a.flag(3)));
       }},
  };
}

std::vector<Operation> BotOperations() {
  constexpr Subject s = Subject::kBot;
  return {
      {"AddVoprosOtvet",
       s,
       {{"question", kText}, {"answer", kText}},
       true,
       ResultKind::kTruth,
       kBotFields,
       "stores answer for question, 1 when it was not there yet",
       {"пёс", "гав"},
       "1",
       [](const Target& t, Arguments& a) -> Value {
         return Truthy(B(t).AddVoprosOtvet(a.text(0), a.text(1)));
       }},
      {"GetOtvet",
       s,
       {{"question", kText}},
       true,
       ResultKind::kText,
       kBotFields,
       "the first answer to question, count then tells how many remain",
       {"кот"},
       "мяу",
       [](const Target& t, Arguments& a) -> Value { return B(t).GetOtvet(a.text(0)); }},
      {"VseOtvety",
       s,
       {{"question", kText}},
       true,
       ResultKind::kTextList,
       {},
       "every answer to question, in order, keeping nothing in the bot (no walk to go on)",
       {"кот"},
       "мяу",
       [](const Target& t, Arguments& a) -> Value { return B(t).VseOtvety(a.text(0)); }},
      {"NextOtvet",
       s,
       {},
       true,
       ResultKind::kText,
       kBotFields,
       "the next answer after GetOtvet, empty when none is left (a walk goes on across requests "
       "of one --json session)",
       {},
       "",
       [](const Target& t, Arguments&) -> Value { return B(t).NextOtvet(); }},
      {"LoadOtvety",
       s,
       {{"question", kText}},
       true,
       ResultKind::kNone,
       kBotFields,
       "loads the answers to question into otvety and their number into count",
       {"кот"},
       "count: 2",
       [](const Target& t, Arguments& a) -> Value {
         B(t).LoadOtvety(a.text(0));
         return {};
       }},
      {"EditVopros",
       s,
       {{"question", kText}, {"newQuestion", kText}},
       true,
       ResultKind::kTruth,
       kBotFields,
       "moves the answers of question to newQuestion, 1 when done",
       {"кот", "кошка"},
       "1",
       [](const Target& t, Arguments& a) -> Value {
         return Truthy(B(t).EditVopros(a.text(0), a.text(1)));
       }},
      {"EditOtvet",
       s,
       {{"question", kText}, {"answer", kText}, {"newAnswer", kText}},
       true,
       ResultKind::kTruth,
       kBotFields,
       "replaces answer by newAnswer, which then comes first, 1 "
       "when done",
       {"кот", "гав", "мур"},
       "1",
       [](const Target& t, Arguments& a) -> Value {
         return Truthy(B(t).EditOtvet(a.text(0), a.text(1), a.text(2)));
       }},
      {"DeleteVopros",
       s,
       {{"question", kText}},
       true,
       ResultKind::kTruth,
       kBotFields,
       "deletes question with all its answers, 1 when done",
       {"кот"},
       "1",
       [](const Target& t, Arguments& a) -> Value { return Truthy(B(t).DeleteVopros(a.text(0))); }},
      {"DeleteOtvet",
       s,
       {{"question", kText}, {"answer", kText}},
       true,
       ResultKind::kTruth,
       kBotFields,
       "deletes one answer of question, 1 when done",
       {"кот", "мяу"},
       "1",
       [](const Target& t, Arguments& a) -> Value {
         return Truthy(B(t).DeleteOtvet(a.text(0), a.text(1)));
       }},
      {"Log",
       s,
       {{"fileName", kFileName}, {"line", kText}},
       false,
       ResultKind::kNone,
       kBotFields,
       "appends line to the file fileName",
       {"bot.log", "привет"},
       "count: 0",
       [](const Target& t, Arguments& a) -> Value {
         B(t).Log(a.text(0), a.text(1));
         return {};
       }},
  };
}

std::vector<Operation> BaseOperations() {
  constexpr Subject s = Subject::kBase;
  return {
      {"LastSection",
       s,
       {{"keyLength", kInt}},
       true,
       ResultKind::kInteger,
       kBaseFields,
       "the number of the last section for keys of that length, 0 when none",
       {"4"},
       "0",
       [](const Target& t, Arguments& a) -> Value { return D(t).LastSection(a.integer(0)); }},
      {"MakeSectionName",
       s,
       {{"key", kText}, {"joiningText", kText}},
       true,
       ResultKind::kText,
       kBaseFields,
       "the section name for key: its length, joiningText, the current section",
       {"кот", "_"},
       "3_0",
       [](const Target& t, Arguments& a) -> Value {
         return D(t).MakeSectionName(a.text(0), a.text(1));
       }},
      {"ReadOtvety",
       s,
       {{"question", kText}},
       true,
       ResultKind::kText,
       kBaseFields,
       "the answers text of question, answers ended by |",
       {"кот"},
       "мяу|гав|",
       [](const Target& t, Arguments& a) -> Value { return D(t).ReadOtvety(a.text(0)); }},
      {"WriteVopros",
       s,
       {{"question", kText}, {"answers", kText}},
       true,
       ResultKind::kNone,
       kBaseFields,
       "writes question with the answers text answers, replacing none",
       {"пёс", "гав"},
       "section: 0",
       [](const Target& t, Arguments& a) -> Value {
         D(t).WriteVopros(a.text(0), a.text(1));
         return {};
       }},
      {"AppendOtvet",
       s,
       {{"question", kText}, {"answer", kText}},
       true,
       ResultKind::kNone,
       kBaseFields,
       "appends answer to the entry that the last ReadOtvety found",
       {"кот", "мур"},
       "section: 0",
       [](const Target& t, Arguments& a) -> Value {
         D(t).AppendOtvet(a.text(0), a.text(1));
         return {};
       }},
      {"RemoveVopros",
       s,
       {{"question", kText}},
       true,
       ResultKind::kText,
       kBaseFields,
       "deletes question and returns its answers text",
       {"кот"},
       "мяу|гав|",
       [](const Target& t, Arguments& a) -> Value { return D(t).RemoveVopros(a.text(0)); }},
      {"BaseFileExists",
       s,
       {{"path", kFileName}},
       true,
       ResultKind::kTruth,
       kBaseFields,
       "1 when a file or folder of that path exists",
       {"base.ini"},
       "1",
       [](const Target& t, Arguments& a) -> Value {
         return Truthy(D(t).BaseFileExists(a.text(0)));
       }},
  };
}

}  // namespace

std::vector<Operation> Catalog() {
  std::vector<Operation> all;
  for (auto part : {Primitives, TextOperations, BotOperations, BaseOperations}) {
    for (Operation& op : part()) all.push_back(std::move(op));
  }
  return all;
}

}  // namespace operations
