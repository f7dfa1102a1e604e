#include "cli/json_mode.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <filesystem>
#include <new>
#include <sstream>
#include <stdexcept>

#include "base/testing/test_folder.h"
#include "base/vbot.h"
#include "base/vdataforbase.h"
#include "cli/argument_parsing.h"
#include "cli/usage_error.h"
#include "toolkit/cp1251.h"
#include "toolkit/errors.h"

#include <nlohmann/json.hpp>

using namespace lexomat;

namespace {

struct Exchange {
  const char* request;
  const char* response;
};

// Runs the server on input, read from a file descriptor as standard input is.
int RunOn(const std::string& input, std::ostream& out, JsonModeOptions options = {}) {
  // A memory file takes the whole input before the server starts. A pipe could block the write,
  // since nothing reads from it yet and some inputs here hold 200000 bytes.
  const int fd = ::memfd_create("input", 0);
  // Writing leaves the file offset at the end, so without the rewind that follows the server would
  // meet the end of input at once.
  EXPECT_EQ(::write(fd, input.data(), input.size()), static_cast<ssize_t>(input.size()));
  ::lseek(fd, 0, SEEK_SET);
  std::ostringstream err;
  const int exitCode = RunJsonMode(fd, out, err, options);
  ::close(fd);
  // Refused requests are answered on out; err is kept for a failing descriptor or stream, so it
  // must stay empty even when every line was bad.
  EXPECT_EQ(err.str(), "");
  return exitCode;
}

// Rows run from top to bottom, and a mismatch does not stop the loop. In a table whose operations
// change Bot or the base file, one wrong row can therefore make later rows fail too.
void ExpectAnswers(const std::vector<Exchange>& rows, bool hasBase) {
  for (const Exchange& row : rows) {
    EXPECT_EQ(AnswerJsonLine(row.request, hasBase), row.response) << row.request;
  }
}

}  // namespace

// Positions count from 1 in characters, not in UTF-8 bytes: Char of "кот" at 2 gives "о". Values
// out of range are tolerated here: Copy from 0 still yields "abc", Delete of 10 characters from 5
// removes just "ef", and "$FFFFFFFF" is read as the 32-bit pattern of -1.
TEST(JsonMode, Primitives) {
  ExpectAnswers(
      {
          {R"({"op":"Copy","args":["abcdef",0,3]})", R"({"ok":"abc"})"},
          {R"({"op":"Pos","args":["abcabc","ca"]})", R"({"ok":3})"},
          {R"({"op":"Delete","args":["abcdef",5,10]})", R"({"ok":"abcd"})"},
          {R"({"op":"SetLength","args":["abc",10]})", R"({"ok":"abc"})"},
          {R"({"op":"LowerCase","args":["ЁЛКА Tree"]})", R"({"ok":"ёлка tree"})"},
          {R"({"op":"UpperCase","args":["ёж і"]})", R"({"ok":"ЁЖ І"})"},
          {R"({"op":"StrToInt","args":["$FFFFFFFF"]})", R"({"ok":-1})"},
          {R"({"op":"IntToStr","args":[-2147483648]})", R"({"ok":"-2147483648"})"},
          {R"({"op":"Char","args":["кот",2]})", R"({"ok":"о"})"},
      },
      false);
}

// razdLen is the length of the separator, reported whether or not it was found. CutDo on "123-456"
// with "3-" finds it at 3, returns the "12" before it and leaves "456" in text; when the separator
// is missing, the result is empty, pos is 0 and text keeps the whole input.
TEST(JsonMode, SplittingReportsTheScratchFields) {
  ExpectAnswers(
      {
          {R"({"op":"DoPosle","args":["123-456",0,"-4"]})", R"({"ok":"56","razdLen":2})"},
          {R"({"op":"DoPosle","args":["abc",1,"|"]})", R"({"ok":"","razdLen":1})"},
          {R"({"op":"CutDo","args":["123-456","3-"]})",
           R"({"ok":"12","text":"456","pos":3,"razdLen":2})"},
          {R"({"op":"CutDo","args":["x","|"]})", R"({"ok":"","text":"x","pos":0,"razdLen":1})"},
      },
      false);
}

// The type in the answer is the library's exception name rather than Usage, so a client can tell a
// failed operation from a malformed request. The offending text inside the message comes back as
// UTF-8.
TEST(JsonMode, LibraryExceptionsComeBackAsErrors) {
  ExpectAnswers(
      {
          {R"({"op":"Char","args":["abc",4]})",
           R"({"error":{"type":"ERangeError","message":"Range check error"}})"},
          {R"({"op":"StrToInt","args":["42 "]})",
           R"({"error":{"type":"EConvertError","message":"'42 ' is not a valid integer value"}})"},
          {R"({"op":"StrToInt","args":["кот"]})",
           R"({"error":{"type":"EConvertError","message":"'кот' is not a valid integer value"}})"},
      },
      false);
}

// Covers the checks made before an operation runs. The integer rows sit just outside the signed
// 32-bit range, and 18446744073709551615 would turn into -1 if it were narrowed before being
// compared. The rows naming base operations are refused because hasBase is false.
TEST(JsonMode, RefusedRequestsAreUsageErrors) {
  const char* const requests[] = {
      "not json",
      "",
      "[1,2]",
      R"({"args":[]})",
      R"({"op":"Nope","args":[]})",
      R"({"op":"Copy","args":["abc",1]})",             // too few
      R"({"op":"Copy","args":["abc",1,2,3]})",         // too many
      R"({"op":"Copy","args":[1,1,2]})",               // a number for a text
      R"({"op":"Copy","args":["abc","1",2]})",         // a string for a number
      R"({"op":"Copy","args":["abc",1.5,2]})",         // not an integer
      R"({"op":"Copy","args":["abc",2147483648,2]})",  // beyond 32 bits
      R"({"op":"Copy","args":["abc",-2147483649,2]})",
      R"({"op":"Copy","args":["abc",18446744073709551615,2]})",
      R"({"op":"DoPosle","args":["abc",256,"|"]})",  // a flag is one byte
      R"({"op":"DoPosle","args":["abc",-1,"|"]})",
      R"({"op":"Copy","args":["abc",[1],2]})",          // a nested argument
      R"({"op":"Copy","args":["abc",1,2,3,4,5,6,7]})",  // more than any operation takes
      R"({"op":["Copy"],"args":["abc",1,2]})",
      R"({"op":"PoleChudes","args":["к.т","кот","..",0]})",  // wildcard: one character
      R"({"op":"PoleChudes","args":["к.т","кот","",0]})",
      R"({"op":"Copy","args":"abc"})",
      R"({"op":"GetOtvet","args":["кот"]})",  // no base
      R"({"op":"NextOtvet","args":[]})",
      R"({"op":"LastSection","args":[4]})",
      R"({"op":"BaseFileExists","args":["."]})",
      R"({"op":"Copy","args":["abc",true,2]})",  // a truth value for a number
      R"({"op":"Sravnit","args":["a","b",null]})",
      R"({"op":"Sravnit","args":["a","b","true"]})",
  };
  for (const char* request : requests) {
    const std::string answer = AnswerJsonLine(request, false);
    // Just the start of the answer is compared, since each refusal words its message differently.
    EXPECT_TRUE(answer.starts_with(R"({"error":{"type":"Usage","message":")"))
        << request << " → " << answer;
  }
}

// A request is "op", "args" and "id" and nothing else, each at most once: a key given twice is
// never settled by the last one, and a misspelt key is not passed over.
TEST(JsonMode, DuplicateAndUnknownKeysAreRefused) {
  ExpectAnswers(
      {
          {R"({"op":"IntToStr","args":[1],"op":"Caps"})",
           R"({"error":{"type":"Usage","message":"the request gives \"op\" twice"}})"},
          {R"({"op":"IntToStr","args":[1],"args":[2]})",
           R"({"error":{"type":"Usage","message":"the request gives \"args\" twice"}})"},
          {R"({"op":"IntToStr","id":1,"args":[1],"id":2})",
           R"({"id":2,"error":{"type":"Usage","message":"the request gives \"id\" twice"}})"},
          {R"({"op":"IntToStr","arg":[1]})",
           R"({"error":{"type":"Usage","message":"unknown key \"arg\" in the request; it takes \"op\", \"args\" and \"id\""}})"},
          {R"({"op":"IntToStr","args":[1],"Op":"Caps","id":"x"})",
           R"({"id":"x","error":{"type":"Usage","message":"unknown key \"Op\" in the request; it takes \"op\", \"args\" and \"id\""}})"},
          // Keys of the arguments' own objects are not the request's.
          {R"({"op":"IntToStr","args":[{"op":1,"op":2}]})",
           R"({"error":{"type":"Usage","message":"argument n must be an integer"}})"},
      },
      false);
  const std::string longKey(1000, 'k');
  EXPECT_EQ(AnswerJsonLine(R"({")" + longKey + R"(":1})", false),
            R"({"error":{"type":"Usage","message":"unknown key \")" + std::string(40, 'k') +
                R"(...\" in the request; it takes \"op\", \"args\" and \"id\""}})");
}

// Nothing may follow the request on its line, a zero byte and what comes after it included.
TEST(JsonMode, NothingMayFollowTheRequest) {
  const std::string request = R"({"op":"IntToStr","args":[1]})";
  const std::string notJson =
      R"({"error":{"type":"Usage","message":"the line is not valid JSON"}})";
  for (const std::string& tail : {std::string(" x"), std::string("{}"), std::string(1, '\0'),
                                  std::string("\0{\"op\":\"Caps\"}", 14)}) {
    EXPECT_EQ(AnswerJsonLine(request + tail, false), notJson) << tail;
  }
  EXPECT_EQ(AnswerJsonLine(request + " \t\r", false), R"({"ok":"1"})");
}

// An "id" comes back first in the answer, as the request spelt it, errors included; only a line
// that is no well-formed request object goes without.
TEST(JsonMode, TheRequestsIdIsEchoed) {
  ExpectAnswers(
      {
          {R"({"id":7,"op":"IntToStr","args":[1]})", R"({"id":7,"ok":"1"})"},
          {R"({"op":"IntToStr","args":[1],"id":"a\"б"})", R"({"id":"a\"б","ok":"1"})"},
          {R"({"op":"IntToStr","args":[1],"id":-9007199254740993})",
           R"({"id":-9007199254740993,"ok":"1"})"},
          {R"({"op":"Char","args":["abc",4],"id":1})",
           R"({"id":1,"error":{"type":"ERangeError","message":"Range check error"}})"},
          {R"({"op":"Nope","id":2})",
           R"({"id":2,"error":{"type":"Usage","message":"unknown operation \"Nope\""}})"},
          {R"({"op":"IntToStr","args":[1],"id":1.5})",
           R"({"error":{"type":"Usage","message":"\"id\" must be a string or an integer"}})"},
          {R"({"op":"IntToStr","args":[1],"id":null})",
           R"({"error":{"type":"Usage","message":"\"id\" must be a string or an integer"}})"},
          {R"({"op":"IntToStr","args":[1],"id":[3]})",
           R"({"error":{"type":"Usage","message":"\"id\" must be a string or an integer"}})"},
          {R"({"op":"IntToStr","args":[1],"id":3)",
           R"({"error":{"type":"Usage","message":"the line is not valid JSON"}})"},
      },
      false);
}

// A flag may be any value from 0 to 255, and 2 or 255 must act like 1. DoPosle shows both sides: a
// nonzero flag gives "123", the part before "-4", where 0 gives "56", the part after it.
TEST(JsonMode, EveryNonzeroFlagIsTrue) {
  ExpectAnswers(
      {
          {R"({"op":"Sravnit","args":["Кот","кот",0]})", R"({"ok":0})"},
          {R"({"op":"Sravnit","args":["Кот","кот",2]})", R"({"ok":1})"},
          {R"({"op":"Sravnit","args":["Кот","кот",255]})", R"({"ok":1})"},
          {R"({"op":"DoPosle","args":["123-456",2,"-4"]})", R"({"ok":"123","razdLen":2})"},
          {R"({"op":"DoPosle","args":["123-456",255,"-4"]})", R"({"ok":"123","razdLen":2})"},
      },
      false);
}

// true and false stand for 1 and 0, but only where the parameter is a flag; a truth value given
// for a number is refused, as RefusedRequestsAreUsageErrors checks.
TEST(JsonMode, FlagsTakeTruthValues) {
  ExpectAnswers(
      {
          {R"({"op":"Sravnit","args":["Кот","кот",true]})", R"({"ok":1})"},
          {R"({"op":"Sravnit","args":["Кот","кот",false]})", R"({"ok":0})"},
          {R"({"op":"DoPosle","args":["123-456",true,"-4"]})", R"({"ok":"123","razdLen":2})"},
          {R"({"op":"AntiAntibot","args":["кот",true,"ab","bc"]})", R"({"ok":"кот","changed":1})"},
      },
      false);
}

// A suggestion appears for a name that differs in case or has two letters swapped, and is left out
// when nothing is near. The name is quoted as JSON inside the message, so its quotes appear
// escaped in the response.
TEST(JsonMode, UnknownOperationsGetTheNearestNames) {
  ExpectAnswers(
      {
          {R"({"op":"notlang","args":["x"]})",
           R"({"error":{"type":"Usage","message":"unknown operation \"notlang\"; did you mean NotLang?"}})"},
          {R"({"op":"NotLnag","args":["x"]})",
           R"({"error":{"type":"Usage","message":"unknown operation \"NotLnag\"; did you mean NotLang?"}})"},
          {R"({"op":"Nope","args":[]})",
           R"({"error":{"type":"Usage","message":"unknown operation \"Nope\""}})"},
      },
      false);
}

TEST(JsonMode, LogNeedsNoBase) {
  TestFolder folder;
  const std::string log = (folder / "bot.log").string();
  // The path is pasted into the JSON text unescaped, so it must hold no quote or backslash.
  EXPECT_EQ(AnswerJsonLine(R"({"op":"Log","args":[")" + log + R"(","привет"]})", false),
            R"({"ok":null,"count":0,"otvety":"","otvet":""})");
  // The log is written in Windows-1251 with a CRLF line end, although the request was UTF-8.
  EXPECT_EQ(FileBytes(log), cp1251::FromUtf8("привет\r\n").str());
}

TEST(JsonMode, CharacterOutsideWindows1251IsRefusedWithTheCodecsMessage) {
  EXPECT_EQ(AnswerJsonLine(R"({"op":"LowerCase","args":["a☺"]})", false),
            R"({"error":{"type":"Usage","message":"Character U+263A has no Windows-1251 form"}})");
}

// Copy from 2 for 2 characters picks out exactly the byte 0x98 and the zero byte. U+0098 comes
// back as plain UTF-8, whereas the zero must be escaped, because JSON strings may not hold raw
// characters below U+0020.
TEST(JsonMode, EveryByteHasOneJsonForm) {
  // Byte 0x98 and the control characters travel as their own code points.
  EXPECT_EQ(AnswerJsonLine(R"({"op":"Copy","args":["a\u0098\u0000b",2,2]})", false),
            "{\"ok\":\"\u0098\\u0000\"}");
}

TEST(JsonMode, TransliterBufferContract) {
  const std::string long254(254, 'a');
  ExpectAnswers(
      {
          {R"({"op":"Transliter","args":["ёж",""]})", R"({"ok":"e'>|<"})"},
          {R"({"op":"Transliter","args":["ж","ab"]})", R"({"ok":"ab>|<"})"},
          {R"({"op":"Transliter","args":["ж\u0000ж","a\u0000b"]})", R"({"ok":"a>|<"})"},
      },
      false);
  // With 254 characters already there, nothing of ">|<" is added, not even its first character,
  // and the text comes back as it was.
  const std::string full = std::string(R"({"op":"Transliter","args":["ж",")") + long254 + "\"]}";
  EXPECT_EQ(AnswerJsonLine(full, false), std::string(R"({"ok":")") + long254 + "\"}");
  // One character more, 255, is refused even though there is nothing to transliterate.
  const std::string over = std::string(R"({"op":"Transliter","args":["",")") + long254 + "a\"]}";
  EXPECT_TRUE(AnswerJsonLine(over, false).starts_with(R"({"error":{"type":"Usage")"));
}

// An unsigned parameter is given as the signed number with the same 32 bits, so -1 arrives as
// 4294967295. Results are written as signed numbers too, as the -2 of CountOtDo shows.
TEST(JsonMode, UnsignedParametersTakeTheSignedPattern) {
  ExpectAnswers(
      {
          {R"({"op":"PoslednyayaFraza","args":["пример",3]})", R"({"ok":"мер"})"},
          {R"({"op":"PoslednyayaFraza","args":["пример",-1]})", R"({"ok":""})"},
          {R"({"op":"CountOtDo","args":["abab","ab",3,5,1]})", R"({"ok":-2})"},
          {R"({"op":"CountOtDo","args":["abab","ab",1,-1,1]})", R"({"ok":2})"},
          {R"({"op":"PosOtDo","args":["abc","c",1,-1,1]})", R"({"ok":0})"},
      },
      false);
}

// Flags do not mean the same thing everywhere: 0 makes ZamenitelFraz and PoleChudes ignore case,
// while Sravnit ignores it for a nonzero flag. PosOtDo answers with a position in the whole text,
// 4 for "мон", not one counted from its start at 2. The failing AntiAntibot row looks up "b",
// second in "ab", in a replacement text one character long.
TEST(JsonMode, ToolkitOperations) {
  ExpectAnswers(
      {
          {R"({"op":"ZamenitelFraz","args":["Кот и КОТ","кот","Пёс",0]})", R"({"ok":"Пёс и Пёс"})"},
          {R"({"op":"PosOtDo","args":["космонавт","мон",2,6,0]})", R"({"ok":4})"},
          {R"({"op":"PosOtDo","args":["abc","",0,3,1]})",
           R"({"error":{"type":"ERangeError","message":"Range check error"}})"},
          {R"({"op":"CutOtDo","args":["начало-середина-конец","-","-"]})", R"({"ok":"середина"})"},
          {R"({"op":"FindFrazs","args":["супер пупер слова","пер-сл-","-"]})", R"({"ok":1})"},
          {R"({"op":"Sravnit","args":["Кот","кот",1]})", R"({"ok":1})"},
          {R"({"op":"NaEnglishe","args":["Eнглиш"]})", R"({"ok":0})"},
          {R"({"op":"NaRuss","args":["русские?"]})", R"({"ok":1})"},
          {R"({"op":"Anagramma","args":["мировой"]})", R"({"ok":"виймоор"})"},
          {R"({"op":"BezPovtorov","args":["Мама",1]})", R"({"ok":"ма"})"},
          {R"({"op":"EstLiBukvy","args":["верь мне врун","ВВ"]})", R"({"ok":1})"},
          {R"({"op":"AntiAntibot","args":["peku",0,"eyuopakxcbnmETYUOPADHKXCBM","еуиоракхсьптетуиораднкхсвм"]})",
           R"({"ok":"реки","changed":1})"},
          {R"({"op":"AntiAntibot","args":["кот",1,"ab","bc"]})", R"({"ok":"кот","changed":1})"},
          {R"({"op":"AntiAntibot","args":["b",0,"ab","x"]})",
           R"({"error":{"type":"ERangeError","message":"Range check error"}})"},
          {R"({"op":"Caps","args":["КаПсЛуК"]})", R"({"ok":"кАпСлУк"})"},
          {R"({"op":"NotLang","args":["ghbdtn? vbh"]})", R"({"ok":"привет? мир"})"},
          {R"({"op":"PoleChudes","args":["к.т","КОТ",".",0]})", R"({"ok":1})"},
      },
      false);
}

class JsonModeBase : public ::testing::Test {
 protected:
  // Bot is global and outlives each test, so the answer fields are cleared along with the new
  // base; otherwise the count and texts of an earlier test would show up in the expected
  // responses.
  void SetUp() override {
    Bot.base = std::make_unique<vDataForBase>(Text(path_.string()));
    Bot.count = 0;
    Bot.otvety = Bot.otvet = Text();
  }
  // Runs before the fixture's members are destroyed, so the base is gone before folder_ is.
  void TearDown() override { Bot.base.reset(); }
  std::string Request(const char* op, const std::string& fileName) const {
    return std::string(R"({"op":")") + op + R"(","args":[")" + fileName + "\"" +
           (std::string(op) == "Log" ? R"(,"line"]})" : "]}");
  }
  // Must stay declared before path_, whose initializer uses it; members are initialized in
  // declaration order.
  TestFolder folder_;
  std::filesystem::path path_ = folder_ / "base.ini";
};

TEST_F(JsonModeBase, OneBotServesEveryRequest) {
  ExpectAnswers(
      {
          {R"({"op":"AddVoprosOtvet","args":["кот","мяу"]})",
           R"({"ok":1,"count":-1,"otvety":"","otvet":""})"},
          {R"({"op":"AddVoprosOtvet","args":["кот","мур"]})",
           R"({"ok":1,"count":0,"otvety":"","otvet":"мяу"})"},
          {R"({"op":"GetOtvet","args":["Кот"]})",
           R"({"ok":"мяу","count":1,"otvety":"мур|","otvet":"мяу"})"},
          {R"({"op":"NextOtvet"})", R"({"ok":"мур","count":0,"otvety":"","otvet":"мур"})"},
          {R"({"op":"NextOtvet","args":[]})", R"({"ok":"","count":-1,"otvety":"","otvet":""})"},
          {R"({"op":"LoadOtvety","args":["кот"]})",
           R"({"ok":null,"count":2,"otvety":"мяу|мур|","otvet":""})"},
          {R"({"op":"VseOtvety","args":["кот"]})", R"({"ok":["мяу","мур"]})"},
          {R"({"op":"VseOtvety","args":["пёс"]})", R"({"ok":[]})"},
          {R"({"op":"ReadOtvety","args":["кот"]})",
           R"({"ok":"мяу|мур|","section":0,"sectionName":"4_0"})"},
          {R"({"op":"LastSection","args":[10]})", R"({"ok":0,"section":0,"sectionName":"4_0"})"},
          {R"({"op":"MakeSectionName","args":["?abc","-"]})",
           R"({"ok":"4-0","section":0,"sectionName":"4-0"})"},
          {R"({"op":"AddVoprosOtvet","args":["a=b","x"]})",  // refused: fields untouched
           R"({"ok":0,"count":2,"otvety":"мяу|мур|","otvet":""})"},
      },
      true);
  EXPECT_EQ(FileBytes(path_), cp1251::FromUtf8("[4_0]\r\n?кот=мяу|мур|\r\n").str());
}

// The README's lookup as the protocol answers it: the match as an object, nothing as null.
TEST_F(JsonModeBase, AFoundQuestionIsAnObjectAndNoneNull) {
  ExpectAnswers(
      {
          {R"({"op":"AddVoprosOtvet","args":["как дела","хорошо"]})",
           R"({"ok":1,"count":-1,"otvety":"","otvet":""})"},
          {R"({"op":"NaytiVopros","args":["rfr ltkf"]})",
           R"({"ok":{"question":"как дела","answers":["хорошо"],"distance":0}})"},
          {R"({"op":"NaytiVopros","args":["Как  дила?!"]})",
           R"({"ok":{"question":"как дела","answers":["хорошо"],"distance":1}})"},
          {R"({"op":"NaytiVopros","args":["совсем другое"]})", R"({"ok":null})"},
      },
      true);
}

// Follows one question through writing, reading, appending and removal. Once it is removed,
// reading gives an empty text and section -1, while sectionName keeps the last name tried.
TEST_F(JsonModeBase, StorageOperations) {
  ExpectAnswers(
      {
          {R"({"op":"WriteVopros","args":["кот","мяу"]})",
           R"({"ok":null,"section":0,"sectionName":"4_0"})"},
          {R"({"op":"ReadOtvety","args":["кот"]})",
           R"({"ok":"мяу|","section":0,"sectionName":"4_0"})"},
          {R"({"op":"AppendOtvet","args":["кот","мур"]})",
           R"({"ok":null,"section":0,"sectionName":"4_0"})"},
          {R"({"op":"RemoveVopros","args":["кот"]})",
           R"({"ok":"мяу|мур|","section":0,"sectionName":"4_0"})"},
          {R"({"op":"ReadOtvety","args":["кот"]})",
           R"({"ok":"","section":-1,"sectionName":"4_0"})"},
      },
      true);
  const std::string exists =
      std::string(R"({"op":"BaseFileExists","args":[")") + path_.string() + "\"]}";
  // BaseFileExists leaves the section fields alone, so they still show the failed lookup of the
  // last row.
  EXPECT_EQ(AnswerJsonLine(exists, true), R"({"ok":1,"section":-1,"sectionName":"4_0"})");
  // Removing the only key leaves its section header in the file.
  EXPECT_EQ(FileBytes(path_), "[4_0]\r\n");
}

TEST_F(JsonModeBase, MalformedSectionNameRaisesTheConversionError) {
  // Written after SetUp made the base object, so the lookup has to meet this section name in the
  // file itself. The name has no number where one is expected, hence the empty text quoted in the
  // error.
  WriteFileBytes(path_, "[abc]\r\n");
  EXPECT_EQ(AnswerJsonLine(R"({"op":"GetOtvet","args":["кот"]})", true),
            R"({"error":{"type":"EConvertError","message":"'' is not a valid integer value"}})");
}

// The bad line in the middle must take up exactly one answer, or a client matching answers to
// requests by position would lose step. The final '\n' ends the third line and does not start an
// empty fourth one.
TEST(JsonMode, RunAnswersEveryLineInOrder) {
  std::ostringstream out;
  EXPECT_EQ(
      RunOn("{\"op\":\"IntToStr\",\"args\":[1]}\nbad\n{\"op\":\"IntToStr\",\"args\":[2]}\n", out),
      0);
  EXPECT_EQ(out.str(),
            "{\"ok\":\"1\"}\n{\"error\":{\"type\":\"Usage\",\"message\":\"the line is not valid "
            "JSON\"}}\n{\"ok\":\"2\"}\n");
}

TEST_F(JsonModeBase, FileNameWithAZeroByteIsRefusedNotCutShort) {
  const std::string cut = (folder_ / "log").string();
  WriteFileBytes(cut, "");  // so that BaseFileExists of the cut name would say 1
  for (const char* op : {"Log", "BaseFileExists"}) {
    const std::string answer = AnswerJsonLine(Request(op, cut + "\\u0000evil"), true);
    EXPECT_TRUE(answer.starts_with(R"({"error":{"type":"Usage","message":"argument )")) << answer;
    EXPECT_NE(answer.find("zero byte"), std::string::npos) << answer;
  }
  // Still empty, so Log was refused before it wrote to the shortened name.
  EXPECT_EQ(FileBytes(cut), "");
  // The same name without the zero byte is accepted, which shows that the byte alone caused the
  // refusal.
  EXPECT_EQ(AnswerJsonLine(Request("Log", cut), true),
            R"({"ok":null,"count":0,"otvety":"","otvet":""})");
  EXPECT_EQ(FileBytes(cut), "line\r\n");
}

TEST(JsonMode, BaseFileNameWithAZeroByteIsRefused) {
  EXPECT_EQ(BaseFileName("база.ini"), cp1251::FromUtf8("база.ini"));
  try {
    // The length 13 counts "base.ini", the zero byte and "evil" (8 + 1 + 4); without it the string
    // would end at the zero and the check would see an ordinary name.
    BaseFileName(std::string("base.ini\0evil", 13));
    ADD_FAILURE() << "a zero byte in --base was accepted";
  } catch (const UsageError& e) {
    EXPECT_STREQ(e.what(), "--base holds a zero byte, which would cut the file name short");
  }
}

std::string Repeated(const std::string& s, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += s;
  return out;
}

// The message is inserted without escaping, so it must hold no quote, backslash or control
// character.
std::string UsageAnswer(const std::string& message) {
  return R"({"error":{"type":"Usage","message":")" + message + "\"}}";
}

// Lines that once ended the server: each gets one error answer, and the next request is still
// answered.
TEST(JsonMode, HostileLinesGetOneErrorAnswerEach) {
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  const std::string tooDeep = UsageAnswer("the line nests deeper than 64 levels");
  const std::string beyondDouble =
      UsageAnswer("a number in the line lies beyond the range of a double");
  const struct {
    std::string line, answer;
  } rows[] = {
      {R"({"op":"Copy","args":["abc",1e400,1]})", beyondDouble},
      {R"({"op":"Copy","args":["abc",-1e400,1]})", beyondDouble},
      {R"({"op":"Copy","x":1e400,"args":["abc",1,1]})", beyondDouble},
      {R"({"op":"Copy","args":[)" + deep + "]}", tooDeep},
      {R"({"op":"Copy","x":)" + deep + "}", tooDeep},
      {deep, tooDeep},
      {R"({"op":"Copy","x":)" + Repeated(R"({"a":)", 100000) + "1}", tooDeep},
      {std::string(65, '[') + std::string(65, ']'), tooDeep},
      {std::string(64, '[') + std::string(64, ']'), UsageAnswer("a request must be a JSON object")},
      // Brackets inside strings do not nest.
      {R"({"op":"Copy","args":["[[[[",1,1],"id":")" + std::string(1000, '[') + "\"}",
       R"({"id":")" + std::string(1000, '[') + R"(","ok":"["})"},
  };
  for (const auto& row : rows) {
    std::ostringstream out;
    EXPECT_EQ(RunOn(row.line + "\n{\"op\":\"IntToStr\",\"args\":[1]}\n", out), 0);
    EXPECT_EQ(out.str(), row.answer + "\n{\"ok\":\"1\"}\n") << row.line.substr(0, 80);
  }
}

TEST(JsonMode, LinesLongerThanTheLimitAreDroppedAndAnswered) {
  const std::string good = R"({"op":"IntToStr","args":[7]})";
  // The request is 28 bytes, so 72 spaces bring it to 100. Trailing blanks are allowed in JSON, so
  // length is the only thing that the next row, with 101 bytes, changes.
  const std::string padded = good + std::string(100 - good.size(), ' ');  // exactly the limit
  const std::string tooLong = UsageAnswer("the line is longer than 100 bytes");
  // The 200000-byte lines span four reads of 65536 bytes: the line is dropped in the first, and
  // the rest must be skipped without further answers. Input that ends inside a dropped line still
  // gets its one answer.
  const struct {
    const char* label;
    std::string input, output;
  } rows[] = {
      {"at the limit", padded + "\n" + good, "{\"ok\":\"7\"}\n{\"ok\":\"7\"}\n"},
      {"one byte over", padded + " \n" + good + "\n", tooLong + "\n{\"ok\":\"7\"}\n"},
      {"over several reads", std::string(200000, 'a') + "\n" + good + "\n",
       tooLong + "\n{\"ok\":\"7\"}\n"},
      {"no line end at all", std::string(200000, 'a'), tooLong + "\n"},
      {"a last line without its end", good, "{\"ok\":\"7\"}\n"},
  };
  for (const auto& row : rows) {
    std::ostringstream out;
    EXPECT_EQ(RunOn(row.input, out, {.hasBase = false, .maxLine = 100}), 0) << row.label;
    EXPECT_EQ(out.str(), row.output) << row.label;
  }
}

// Memory running out, any foreign exception, and the library's own: one line of valid JSON each.
TEST(JsonMode, WhatAnAnswerRaisesBecomesOneErrorLine) {
  const struct {
    std::function<Outcome(std::string&)> answer;
    const char* line;
  } rows[] = {
      {[](std::string&) -> Outcome { throw std::bad_alloc(); },
       R"({"error":{"type":"Usage","message":"out of memory"}})"},
      {[](std::string&) -> Outcome { throw std::length_error("too \xFF long"); },
       R"({"error":{"type":"Usage","message":"the request cannot be answered: too � long"}})"},
      {[](std::string& id) -> Outcome {
         id = "7";
         throw 42;
       },
       R"({"id":7,"error":{"type":"Usage","message":"the request cannot be answered"}})"},
      {[](std::string&) -> Outcome { throw EConvertError(Text("\xEA\xEE\xF2")); },
       R"({"error":{"type":"EConvertError","message":"кот"}})"},
  };
  for (const auto& row : rows) EXPECT_EQ(JsonLineOf(row.answer), row.line);
}

// Answers are written by hand for speed; they must read exactly as the JSON library would write
// them, for every byte a text may hold and every kind of value.
TEST(JsonMode, AnswersAreWrittenAsTheJsonLibraryWritesThem) {
  std::string every;
  // b is an int because a char could not reach 256 and the loop would not end.
  for (int b = 1; b < 256; ++b) every += static_cast<char>(b);
  const std::string utf8 = cp1251::ToUtf8(Text(every));
  // ordered_json keeps keys in insertion order, as the handwritten answers do; plain json would
  // sort them. 0x7F serves as the separator, so the other bytes are shared between "ok" and
  // "text".
  const nlohmann::ordered_json request{{"op", "CutDo"}, {"args", {utf8, "\x7f"}}};
  // cut is a byte offset, 126, yet cut + 1 also serves as the character position 127, because the
  // characters 1 to 126 before it take one byte each in UTF-8.
  const std::size_t cut = utf8.find('\x7f');
  const nlohmann::ordered_json expected{{"ok", utf8.substr(0, cut)},
                                        {"text", utf8.substr(cut + 1)},
                                        {"pos", static_cast<int>(cut + 1)},
                                        {"razdLen", 1}};
  EXPECT_EQ(AnswerJsonLine(request.dump(), false), expected.dump());
  const nlohmann::ordered_json truth{{"ok", 1}};
  EXPECT_EQ(AnswerJsonLine(R"({"op":"NaRuss","args":["кот"]})", false), truth.dump());
  EXPECT_EQ(AnswerJsonLine(R"({"op":"Pos","args":["abc","c"]})", false), R"({"ok":3})");
}
