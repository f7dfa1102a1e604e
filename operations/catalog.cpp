// Every operation's entry. The examples run as ExampleCommand prints them (quoted for the shell,
// with --base base.ini where they need a base) in a folder whose base.ini holds the question кот
// with the answers мяу and гав; an example argument holds no space, "" none at all, and is never
// a lone -, which lexomat-cli reads from standard input.
#include <cstring>

#include "base/vbot.h"
#include "base/vdataforbase.h"
#include "operations/catalog.h"
#include "operations/python_checks.h"
#include "toolkit/integer_text.h"
#include "toolkit/large_string.h"
#include "toolkit/vtext.h"

using namespace lexomat;

namespace operations {
namespace {

// Builds the table of operations that front ends look up and run: a name, parameter kinds, a
// result kind, the fields to report and an example, together with a lambda that makes the call. A
// lambda gets the Target, which points to the object worked on, and the checked Arguments, which
// it reads by position, so the parameter list and the indexes in the lambda must change together.
// It returns a Value, while what an operation leaves in the object or in an in-out argument is
// read by separate Field lambdas, which must run after it. Catalog joins the four groups into one
// vector.
constexpr ParamKind kText = ParamKind::kText;
// Read with a.integer. The accessor has to fit the kind: text kinds hold a Text and the others an
// int32, and std::get throws std::bad_variant_access when the wrong one is asked for.
constexpr ParamKind kInt = ParamKind::kInt;
// Stored as an int32 with the same bits and read with a.pattern, which casts it back, so
// 4294967295 travels as -1 and arrives whole.
constexpr ParamKind kUnsigned = ParamKind::kUnsigned;
constexpr ParamKind kFlag = ParamKind::kFlag;
// Stays a Text in Arguments; a.character takes its first byte, so the argument must not be empty.
constexpr ParamKind kCharacter = ParamKind::kCharacter;
// A Text too, which RunTransliter copies into the fixed-size buffer that the method writes to.
constexpr ParamKind kBuffer = ParamKind::kBuffer;
constexpr ParamKind kFileName = ParamKind::kFileName;

// Turns a Truth into the truth alternative of Value, so that it is not reported as a plain
// integer. Any non-zero Truth counts as true, not just 1.
Value Truthy(Truth t) {
  return TruthValue{t != 0};
}

// Dereferences without a check, so the Target must carry a text object whenever an entry of
// TextOperations runs. The same holds for B with a bot and D with a base.
vText& V(const Target& t) {
  return *t.text;
}
vBot& B(const Target& t) {
  return *t.bot;
}
vDataForBase& D(const Target& t) {
  return *t.base;
}

// Shared by DoPosle and CutDo. It reads the object at the moment it is called, so it shows the
// operation's effect only when called after it: cutting at "3-" leaves 2.
const Field kRazdLen{"razdLen",
                     [](const Target& t, const Arguments&) -> Value { return t.text->razdLen; }};
// Attached to each bot operation, whether or not that operation changes these fields. Operations
// without a result show their effect here, as LoadOtvety does with "count: 2". These lists are
// built during static initialisation and copied by Catalog, so Catalog must not be called from
// another file's static initialiser, which may run before them.
const std::vector<Field> kBotFields = {
    {"count", [](const Target& t, const Arguments&) -> Value { return t.bot->count; }},
    {"otvety", [](const Target& t, const Arguments&) -> Value { return t.bot->otvety; }},
    {"otvet", [](const Target& t, const Arguments&) -> Value { return t.bot->otvet; }},
};
// The state that the base operations share: the current section number and the section name.
// ReadOtvety and AppendOtvet work together through this object, so the values reported after one
// call matter to the next.
const std::vector<Field> kBaseFields = {
    {"section", [](const Target& t, const Arguments&) -> Value { return t.base->section; }},
    {"sectionName", [](const Target& t, const Arguments&) -> Value { return t.base->sectionName; }},
};

// AntiAntibot's changed is read from its argument and written back there, unless it raises.
std::size_t RunAntiAntibotInto(const Target& t, Arguments& a, char* out) {
  Truth changed = a.flag(1);
  V(t).AntiAntibotInto(a.text(0), changed, a.text(2), a.text(3), out);
  a.set(1, std::int32_t{changed != 0});
  return a.text(0).view().size();
}

Value RunAntiAntibot(const Target& t, Arguments& a) {
  return Text(FilledString(a.text(0).view().size(),
                           [&](char* out, std::size_t) { RunAntiAntibotInto(t, a, out); }));
}

// Transliter reads zero-terminated strings: a Text ends at its first zero byte there. The
// buffer's length was checked with the arguments.
Value RunTransliter(const Target& t, Arguments& a) {
  // The braces fill the buffer with zeros. The copy below brings no terminator of its own, so this
  // filling is what ends the starting text.
  TransliterBuffer buffer{};
  // Going through c_str cuts the text at its first zero byte: "ab", a zero byte and "cd" give
  // "ab". The size used for the copy is therefore the length up to that byte, not the full length
  // of the argument.
  const std::string start(a.text(1).c_str());
  // Nothing here bounds the copy. It relies on the argument check having refused a text that does
  // not fit, and that check must leave room for the terminating zero.
  std::memcpy(buffer.data(), start.data(), start.size());
  // The temporary string lives until the end of this full expression, so the pointer stays valid
  // during the call. It must not be kept beyond it.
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
       },
       {"copy",
        {{"t", "text"}, {"index", "index"}, {"count", "count"}},
        "Return count characters of text from position index on.\n\nPositions count from 1. An "
        "index below 1 counts as 1 without shortening the result; the result is empty when index "
        "lies beyond the end or count is below 1.",
        "copy(text='abcdef', index=2, count=3)",
        "'bcd'"},
       false,
       {},
       [](const Target&, Arguments& a) {
         return CopiedPart(a.text(0), a.integer(1), a.integer(2));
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
       [](const Target&, Arguments& a) -> Value { return Pos(a.text(0), a.text(1)); },
       {"position",
        {{"t", "text"}, {"needle", "needle"}},
        "Return the first position of needle in text, counting from 1.\n\nReturns 0 when needle "
        "does not occur or either text is empty.",
        "position(text='abcabc', needle='ca')",
        "3"}},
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
       },
       {"delete",
        {{"t", "text"}, {"index", "index"}, {"count", "count"}},
        "Return text without count characters from position index on.\n\nNothing is removed when "
        "index lies outside 1 to len(text) or count is below 1; a count past the end removes the "
        "rest.",
        "delete(text='abcdef', index=2, count=3)",
        "'aef'"}},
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
       },
       {"truncate",
        {{"t", "text"}, {"n", "length"}},
        "Return the first length characters of text.\n\nA length of 0 or less gives an empty text, "
        "one of len(text) or more the whole text.",
        "truncate(text='abcdef', length=2)",
        "'ab'"},
       false,
       {},
       // What SetLength keeps is what Copy takes from the first byte on.
       [](const Target&, Arguments& a) { return CopiedPart(a.text(0), 1, a.integer(1)); }},
      {"LowerCase",
       s,
       {{"t", kText}},
       false,
       ResultKind::kText,
       {},
       "t with every letter in lower case",
       {"ПриВет"},
       "привет",
       [](const Target&, Arguments& a) -> Value { return LowerCase(std::move(a.text(0))); },
       {"lower_case",
        {{"t", "text"}},
        "Return text with every letter in lower case.\n\nThe letters are those of Windows-1251 "
        "(Latin and Cyrillic); other characters stay as they are.",
        "lower_case('ПриВет')",
        "'привет'"},
       true},
      {"UpperCase",
       s,
       {{"t", kText}},
       false,
       ResultKind::kText,
       {},
       "t with every letter in upper case",
       {"ПриВет"},
       "ПРИВЕТ",
       [](const Target&, Arguments& a) -> Value { return UpperCase(std::move(a.text(0))); },
       {"upper_case",
        {{"t", "text"}},
        "Return text with every letter in upper case.\n\nThe letters are those of Windows-1251 "
        "(Latin and Cyrillic); other characters stay as they are.",
        "upper_case('ПриВет')",
        "'ПРИВЕТ'"},
       true},
      {"StrToInt",
       s,
       {{"t", kText}},
       false,
       ResultKind::kInteger,
       {},
       "the integer that t spells, decimal or hexadecimal after $ or 0x",
       {"$FF"},
       "255",
       [](const Target&, Arguments& a) -> Value { return StrToInt(a.text(0)); },
       {"parse_int",
        {{"t", "text"}},
        "Return the integer that text spells.\n\nLeading blanks are skipped; then come a sign and "
        "decimal digits, or $, x or 0x and hexadecimal digits read as a 32-bit pattern "
        "('$FFFFFFFF' is -1). Anything else raises EConvertError.",
        "parse_int('$FF')",
        "255"}},
      {"IntToStr",
       s,
       {{"n", kInt}},
       false,
       ResultKind::kText,
       {},
       "n in decimal",
       {"-42"},
       "-42",
       [](const Target&, Arguments& a) -> Value { return IntToStr(a.integer(0)); },
       {"format_int",
        {{"n", "n"}},
        "Return n in decimal, with a minus sign when it is negative.",
        "format_int(-42)",
        "'-42'"}},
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
       },
       {"char_at",
        {{"t", "text"}, {"p", "position"}},
        "Return the character of text at position, counting from 1.\n\nA position outside 1 to "
        "len(text) raises ERangeError.",
        "char_at(text='привет', position=3)",
        "'и'"}},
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
       },
       {"before_or_after",
        {{"text", "text"}, {"before", "before"}, {"razd", "separator"}},
        "Return the part of text before the first separator, or the part after it when before is "
        "false.\n\nWhen separator does not occur, the part before is empty and the part after is "
        "text without its first len(separator) - 1 characters, as the library has it.",
        "before_or_after(text='123-456', before=True, separator='3-')",
        "'12'"},
       false,
       {},
       [](const Target& t, Arguments& a) {
         return V(t).DoPoslePart(a.text(0), a.flag(1), a.text(2));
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
       [](const Target& t, Arguments& a) -> Value { return V(t).CutDo(a.text(0), a.text(1)); },
       {"cut_before",
        {{"text", "text"}, {"razd", "separator"}},
        "Split text at the first separator: return (head, rest).\n\nhead is what comes before "
        "separator and rest what follows it. When separator does not occur or is empty, head is "
        "empty and rest is the whole text.",
        "cut_before(text='123-456', separator='3-')",
        "('12', '456')"}},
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
       },
       {"replace_phrase",
        {{"text", "text"},
         {"fraza", "phrase"},
         {"zamena", "replacement"},
         {"caseSensitive", "case_sensitive", PythonDefault::kTrue}},
        "Return text with every occurrence of phrase replaced by replacement.\n\nOccurrences are "
        "found from left to right and never overlap. With case_sensitive false, text and phrase "
        "are lower-cased before they are compared, so the result is in lower case but for the "
        "replacements.",
        "replace_phrase(text='мамамыла', phrase='ма', replacement='па')",
        "'папамыла'"},
       false,
       {[](const Arguments& a) {
          return vText::ZamenitelFrazMost(a.text(0), a.text(1), a.text(2));
        },
        [](const Target& t, Arguments& a, char* out) {
          return V(t).ZamenitelFrazInto(a.text(0), a.text(1), a.text(2), a.flag(3), out);
        }}},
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
       },
       {"tail",
        {{"text", "text"}, {"n", "count"}},
        "Return the last count characters of text.\n\nA count equal to len(text) gives the whole "
        "text; a count of 0, or one beyond the length, gives an empty text.",
        "tail(text='привет', count=3)",
        "'вет'"},
       false,
       {},
       [](const Target& t, Arguments& a) {
         return V(t).PoslednyayaFrazaPart(a.text(0), a.pattern(1));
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
       },
       {"find_in_range",
        {{"text", "text"},
         {"fraza", "phrase"},
         {"from", "first"},
         {"to", "last"},
         {"caseSensitive", "case_sensitive", PythonDefault::kTrue}},
        "Return the first position from first to last at which phrase starts in text, 0 when there "
        "is none.\n\nPositions count from 1. A last beyond len(text) counts as len(text) - 1, and "
        "nothing is found when len(text) - len(phrase) is not above first. Comparing phrase at "
        "position 0, or an empty phrase, raises ERangeError.",
        "find_in_range(text='abcabc', phrase='c', first=4, last=6)",
        "6"}},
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
       },
       {"count_within",
        {{"text", "text"},
         {"fraza", "phrase"},
         {"min", "minimum"},
         {"max", "maximum"},
         {"caseSensitive", "case_sensitive", PythonDefault::kTrue}},
        "Return how often phrase occurs in text, negated when that number lies outside minimum to "
        "maximum.\n\nOverlapping occurrences count. An empty phrase raises ERangeError.",
        "count_within(text='ababab', phrase='ab', minimum=1, maximum=2)",
        "-3"}},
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
       },
       {"between",
        {{"text", "text"}, {"fromFraza", "start"}, {"toFraza", "end"}},
        "Return what lies between start and end in text.\n\nThe part after the first start is "
        "taken, then the part of it before the first end, as before_or_after() gives them; an "
        "empty start or end is not applied.",
        "between(text='<b>жирный</b>', start='<b>', end='</b>')",
        "'жирный'"},
       false,
       {},
       [](const Target& t, Arguments& a) {
         return V(t).CutOtDoPart(a.text(0), a.text(1), a.text(2));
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
       },
       {"contains_all",
        {{"text", "text"}, {"frazy", "phrases"}, {"razd", "separator"}},
        "Return True when every phrase of the list phrases occurs in text.\n\nEach phrase of the "
        "list ends with separator ('мир|при|' with '|'). Phrases are compared exactly.",
        "contains_all(text='приветмир', phrases='мир|при|', separator='|')",
        "True"}},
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
       },
       {"equal",
        {{"a", "a"}, {"b", "b"}, {"ignoreCase", "ignore_case", PythonDefault::kFalse}},
        "Return True when a equals b.\n\nWith ignore_case true, both are lower-cased before they "
        "are compared.",
        "equal(a='Привет', b='привет', ignore_case=True)",
        "True"}},
      {"NaEnglishe",
       s,
       {{"text", kText}},
       false,
       ResultKind::kTruth,
       {},
       "1 when text holds no Cyrillic (no byte above 0x7F)",
       {"hello"},
       "1",
       [](const Target& t, Arguments& a) -> Value { return Truthy(V(t).NaEnglishe(a.text(0))); },
       {"is_ascii",
        {{"text", "text"}},
        "Return True when every character of text is ASCII.",
        "is_ascii('hello')",
        "True"}},
      {"NaRuss",
       s,
       {{"text", kText}},
       false,
       ResultKind::kTruth,
       {},
       "1 when text holds no Latin letter",
       {"привет"},
       "1",
       [](const Target& t, Arguments& a) -> Value { return Truthy(V(t).NaRuss(a.text(0))); },
       {"has_no_latin",
        {{"text", "text"}},
        "Return True when text holds no Latin letter, a to z or A to Z.",
        "has_no_latin('привет')",
        "True"}},
      {"Anagramma",
       s,
       {{"text", kText}},
       false,
       ResultKind::kText,
       {},
       "the letters of text in lower case, sorted",
       {"мировой"},
       "виймоор",
       [](const Target& t, Arguments& a) -> Value { return V(t).Anagramma(a.text(0)); },
       {"anagram_key",
        {{"text", "text"}},
        "Return the characters of text lower-cased and sorted, the same for every anagram.\n\nThey "
        "are sorted by their Windows-1251 bytes taken as signed numbers, so Cyrillic letters come "
        "before ASCII characters.",
        "anagram_key('мировой')",
        "'виймоор'"},
       false,
       {nullptr,
        [](const Target& t, Arguments& a, char* out) {
          V(t).AnagrammaInto(a.text(0), out);
          return a.text(0).view().size();
        }}},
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
       },
       {"unique_chars",
        {{"text", "text"}, {"ignoreCase", "ignore_case", PythonDefault::kFalse}},
        "Return text with each character kept at its first occurrence only.\n\nWith ignore_case "
        "true, text is lower-cased first.",
        "unique_chars(text='молоко', ignore_case=False)",
        "'молк'"}},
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
       },
       {"has_letters",
        {{"text", "text"}, {"bukvy", "letters"}},
        "Return True when text holds every character of letters at least as often as letters "
        "does.\n\nCase does not count.",
        "has_letters(text='апельсин', letters='липа')",
        "True"}},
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
       RunAntiAntibot,
       {"replace_chars",
        {{"text", "text"},
         {"changed", "changed", PythonDefault::kLeftOut},
         {"from", "source"},
         {"to", "target"}},
        "Replace each character of source in text by the one at its place in target: return "
        "(result, changed).\n\nchanged tells whether any character was replaced. A target shorter "
        "than source raises ValueError.",
        "replace_chars(text='пpивeт', source='pe', target='ре')",
        "('привет', True)",
        RefuseShortTable,
        "raises ERangeError only when a character of text needs a replacement beyond the end of "
        "to"},
       false,
       {nullptr, RunAntiAntibotInto}},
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
       RunTransliter,
       {"transliterate",
        {{"src", "text"}, {"buffer", "prefix"}},
        "Return prefix followed by the look-alike transliteration of text.\n\nEach letter is spelt "
        "by characters that look like it ('жук' gives '>|<yk'). A zero byte in text or prefix "
        "raises ValueError.",
        "transliterate(text='жук', prefix='ab')",
        "'ab>|<yk'",
        RefuseLongTransliteration,
        "stops after the last character whose transliteration fits whole, and ends src and buffer "
        "at their first zero byte"}},
      {"Caps",
       s,
       {{"text", kText}},
       false,
       ResultKind::kText,
       {},
       "text with the case of every letter inverted",
       {"ПрИвЕт"},
       "пРиВеТ",
       [](const Target& t, Arguments& a) -> Value { return V(t).Caps(a.text(0)); },
       {"swap_case",
        {{"text", "text"}},
        "Return text with the case of every letter inverted.",
        "swap_case('ПрИвЕт')",
        "'пРиВеТ'"},
       true},
      {"NotLang",
       s,
       {{"text", kText}},
       false,
       ResultKind::kText,
       {},
       "text typed in the wrong keyboard layout repaired",
       {"ghbdtn"},
       "привет",
       [](const Target& t, Arguments& a) -> Value { return V(t).NotLang(a.text(0)); },
       {"swap_layout",
        {{"text", "text"}},
        "Return text retyped in the other keyboard layout, key by key.\n\nEach character of the "
        "Russian layout becomes the one on its key in the US layout, and the reverse; fix_layout() "
        "repairs only the words that need it.",
        "swap_layout('ghbdtn')",
        "'привет'"},
       true},
      {"FixLayout",
       s,
       {{"text", kText}},
       false,
       ResultKind::kText,
       {},
       "text with each word typed in the other keyboard layout repaired, the rest left alone",
       {"ltkf&"},
       "дела?",
       [](const Target& t, Arguments& a) -> Value { return V(t).FixLayout(a.text(0)); },
       {"fix_layout",
        {{"text", "text"}},
        "Return text with each word typed in the wrong keyboard layout repaired.\n\nWords are "
        "judged by the Russian and English dictionaries, letter statistics and their neighbours; "
        "words typed right, numbers, links, e-mail addresses and emoticons stay as they are.",
        "fix_layout('Hello, ghbdtn')",
        "'Hello, привет'"}},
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
       },
       {"matches_mask",
        {{"mask", "mask"},
         {"word", "word"},
         {"wildcard", "wildcard"},
         {"caseSensitive", "case_sensitive", PythonDefault::kTrue}},
        "Return True when word fits mask, wildcard standing for any one character.\n\nwildcard "
        "must be one character. With case_sensitive false, mask and word are upper-cased before "
        "they are compared.",
        "matches_mask(mask='к_т', word='кот', wildcard='_')",
        "True"}},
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
       },
       {"add_answer",
        {{"question", "question"}, {"answer", "answer"}},
        "Store answer for question: return True when it is new, False when question already has "
        "it.\n\nA question holding '=' or a line break, or an answer holding '|' or a line break, "
        "cannot be stored and raises ValueError; nothing is read or written then.",
        "bot.add_answer(question='пёс', answer='гав')",
        "True",
        RefuseNewEntry,
        "gives False for it, as for an answer already there"}},
      {"GetOtvet",
       s,
       {{"question", kText}},
       true,
       ResultKind::kText,
       kBotFields,
       "the first answer to question, count then tells how many remain",
       {"кот"},
       "мяу",
       [](const Target& t, Arguments& a) -> Value { return B(t).GetOtvet(a.text(0)); },
       {"first_answer",
        {{"question", "question"}},
        "Return the first answer to question, '' when it has none.\n\nbot.count then tells how "
        "many answers remain for next_answer().",
        "bot.first_answer('кот')",
        "'мяу'"}},
      {"VseOtvety",
       s,
       {{"question", kText}},
       true,
       ResultKind::kTextList,
       {},
       "every answer to question, in order, keeping nothing in the bot (no walk to go on)",
       {"кот"},
       "мяу",
       [](const Target& t, Arguments& a) -> Value { return B(t).VseOtvety(a.text(0)); },
       {"answers",
        {{"question", "question"}},
        "Return every answer to question as a list, in their order, [] when it has none.\n\n"
        "Nothing is kept in the bot, so threads that share a bot may each ask for answers at "
        "any time.",
        "bot.answers('кот')",
        "['мяу', 'гав']"}},
      {"NaytiVopros",
       s,
       {{"message", kText}},
       true,
       ResultKind::kMatch,
       {},
       "the stored question that message most likely means, despite case, punctuation, layout, "
       "look-alikes and typos, with its answers and the distance; nothing when none is close "
       "enough",
       {"Кот!"},
       "кот",
       [](const Target& t, Arguments& a) -> Value {
         auto found = B(t).NaytiVopros(a.text(0));
         if (!found) return {};
         return std::move(*found);
       },
       {"find_question",
        {{"message", "message"}},
        "Return the stored question that message most likely means, or None.\n\n"
        "Case, punctuation, blanks, the keyboard layout, look-alike letters and typos up to one "
        "in four letters do not count (the README's rule). The result is a QuestionMatch: the "
        "question as stored, its answers as answers() gives them, and the distance in typos.",
        "bot.find_question('Кот!')",
        "QuestionMatch(question='кот', answers=['мяу', 'гав'], distance=0.0)"}},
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
       [](const Target& t, Arguments&) -> Value { return B(t).NextOtvet(); },
       {"next_answer",
        {},
        "Return the next answer after first_answer(), '' when none is left.\n\nEach answer lowers "
        "bot.count. The walk is kept in the bot, so threads that share a bot share its walk.",
        "bot.next_answer()",
        "''"}},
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
       },
       {"load_answers",
        {{"question", "question"}},
        "Load the answers of question into bot.otvety and their number into bot.count.",
        "bot.load_answers('кот')",
        ""}},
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
       },
       {"rename_question",
        {{"question", "question"}, {"newQuestion", "new_question"}},
        "Move the answers of question to new_question: return True when done.\n\nFalse when "
        "question has no entry or equals new_question. A new_question holding '=' or a line break "
        "raises ValueError.",
        "bot.rename_question(question='кот', new_question='кошка')",
        "True",
        RefuseNewQuestion,
        "gives False for it"}},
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
       },
       {"replace_answer",
        {{"question", "question"}, {"answer", "answer"}, {"newAnswer", "new_answer"}},
        "Replace answer of question by new_answer, which then comes first: return True when "
        "done.\n\nA new_answer holding '|' or a line break raises ValueError.",
        "bot.replace_answer(question='кот', answer='гав', new_answer='мур')",
        "True",
        RefuseNewAnswer,
        "gives False for it"}},
      {"DeleteVopros",
       s,
       {{"question", kText}},
       true,
       ResultKind::kTruth,
       kBotFields,
       "deletes question with all its answers, 1 when done",
       {"кот"},
       "1",
       [](const Target& t, Arguments& a) -> Value { return Truthy(B(t).DeleteVopros(a.text(0))); },
       {"delete_question",
        {{"question", "question"}},
        "Delete question with all its answers: return True when it was there.",
        "bot.delete_question('кот')",
        "True"}},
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
       },
       {"delete_answer",
        {{"question", "question"}, {"answer", "answer"}},
        "Delete one answer of question: return True when it was there.\n\nThe question goes too "
        "when that was its only answer.",
        "bot.delete_answer(question='кот', answer='мяу')",
        "True"}},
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
       },
       {"log",
        {{"fileName", "file_name"}, {"line", "line"}},
        "Append line and a CR LF line end to the file file_name, creating it when needed.\n\nIt "
        "needs no base and reports nothing: a file that cannot be opened, a FIFO without a reader "
        "or a full pipe gets nothing, and the call never waits on the file.",
        "bot.log(file_name='bot.log', line='привет')",
        ""}},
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
       [](const Target& t, Arguments& a) -> Value { return D(t).LastSection(a.integer(0)); },
       {nullptr,
        {},
        "Return the number of the last section for keys of length keyLength, 0 when there is "
        "none.\n\nThe number is also stored in base.section. A malformed section name met on the "
        "way raises EConvertError."}},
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
       },
       {nullptr,
        {},
        "Return the section name for key: its length, joiningText and the current section "
        "('3_0').\n\nThe name is also stored in base.sectionName."}},
      {"ReadOtvety",
       s,
       {{"question", kText}},
       true,
       ResultKind::kText,
       kBaseFields,
       "the answers text of question, answers ended by |",
       {"кот"},
       "мяу|гав|",
       [](const Target& t, Arguments& a) -> Value { return D(t).ReadOtvety(a.text(0)); },
       {nullptr,
        {},
        "Return the answers text of question ('мяу|гав|'), '' when it has no entry.\n\nWhen it has "
        "one, base.section and base.sectionName name its section; else base.section is -1."}},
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
       },
       {nullptr,
        {},
        "Write a new entry of question with the answers text answers into the section that takes "
        "new entries of its length.\n\nAn entry that question already has is not replaced."}},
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
       },
       {nullptr,
        {},
        "Append answer to the entry that the last ReadOtvety() found.\n\nNothing is written when "
        "that ReadOtvety() found nothing (base.section is -1)."}},
      {"RemoveVopros",
       s,
       {{"question", kText}},
       true,
       ResultKind::kText,
       kBaseFields,
       "deletes question and returns its answers text",
       {"кот"},
       "мяу|гав|",
       [](const Target& t, Arguments& a) -> Value { return D(t).RemoveVopros(a.text(0)); },
       {nullptr,
        {},
        "Delete the entry of question and return its answers text, '' when it has none."}},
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
       },
       {nullptr, {}, "Return True when a file or folder exists at path."}},
  };
}

}  // namespace

// Builds a new vector on each call, so a caller that keeps pointers or references to entries must
// keep the vector too. The entries stand in the order primitives, text, bot, base.
std::vector<Operation> Catalog() {
  std::vector<Operation> all;
  // The four names decay to pointers of one type, which is what lets auto deduce the list, so a
  // further group needs the same signature. It must also be named here, or its operations stay out
  // of the catalog.
  for (auto part : {Primitives, TextOperations, BotOperations, BaseOperations}) {
    // The vector that part() returns lives until the inner loop ends. Its entries are taken by
    // non-const reference so that they can be moved out instead of copied.
    for (Operation& op : part()) all.push_back(std::move(op));
  }
  return all;
}

}  // namespace operations
