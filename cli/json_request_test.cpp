// The reader of request lines against the reference, nlohmann::json's event parser as the server
// used it before: the same request or the same refusal for every line, on a table of edge cases
// and on generated lines and their mutations.
#include "cli/json_request.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "cli/testing/reference_json_request.h"

namespace {

class BothReaders {
 public:
  void ExpectSame(const std::string& line) {
    EXPECT_EQ(ReadingDifference(reader_, reference_, line), "") << Printable(line);
  }

 private:
  static std::string Printable(const std::string& line) {
    std::string s;
    for (unsigned char c : line.substr(0, 200)) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      s += c >= 0x20 && c < 0x7F ? std::string(1, static_cast<char>(c)) : std::string(hex);
    }
    return s;
  }

  RequestReader reader_;
  ReferenceRequestReader reference_;
};

TEST(RequestReader, EdgeCasesReadAsTheReferenceReadsThem) {
  const std::string deep64 = std::string(63, '[') + std::string(63, ']');
  const std::string lines[] = {
      R"({"op":"NotLang","args":["ghbdtn"]})",
      "\xEF\xBB\xBF{\"op\":\"NotLang\",\"args\":[\"x\"]}",  // a byte order mark
      "\xEF\xBB{\"op\":\"NotLang\",\"args\":[\"x\"]}",
      " \t\r\n{ \"op\" : \"NotLang\" , \"args\" : [ \"x\" ] } \r",
      R"({"op":"NotLang","args":["x"]} x)",
      R"({"op":"NotLang","args":["x"]}{})",
      "",
      " ",
      "nul",
      "nullx",
      "[]",
      "{}",
      "\"op\"",
      "1e400",
      "-",
      R"({"o\u0070":"NotLang","args":["a\u0000b\"\\\/\b\f\n\r\t"]})",
      R"({"op":"NotLang","args":["\ud83d\ude00"]})",
      R"({"op":"NotLang","args":["\ud83d"]})",
      R"({"op":"NotLang","args":["\ude00"]})",
      R"({"op":"NotLang","args":["\ud83d\u0041"]})",
      R"({"op":"NotLang","args":["\u12"]})",
      R"({"op":"NotLang","args":["\x"]})",
      "{\"op\":\"NotLang\",\"args\":[\"\x01\"]}",
      "{\"op\":\"NotLang\",\"args\":[\"\x7F\xD0\xBF\"]}",
      "{\"op\":\"NotLang\",\"args\":[\"\xC0\x80\"]}",
      "{\"op\":\"NotLang\",\"args\":[\"\xED\xA0\x80\"]}",
      "{\"op\":\"NotLang\",\"args\":[\"\xF4\x90\x80\x80\"]}",
      "{\"op\":\"NotLang\",\"args\":[\"\xF4\x8F\xBF\xBF\"]}",
      "{\"op\":\"NotLang\",\"args\":[\"\xD0\"]}",
      R"({"op":"Copy","args":["a",-0,18446744073709551615]})",
      R"({"op":"Copy","args":["a",-9223372036854775808,18446744073709551616]})",
      R"({"op":"Copy","args":["a",-9223372036854775809,1.5]})",
      R"({"op":"Copy","args":["a",1E+2,1e-400]})",
      R"({"op":"Copy","args":["a",01,1]})",
      R"({"op":"Copy","args":["a",1.,1]})",
      R"({"op":"Copy","args":["a",.5,1]})",
      R"({"op":"Copy","args":["a",+1,1]})",
      R"({"op":"Copy","args":["a",1e,1]})",
      R"({"op":"Copy","args":["a",[1e400],1]})",
      R"({"op" 1e400})",
      R"({"op":"Copy","args":["a",1,1,1,1,1,1,1e400]})",
      R"({"op":"Copy","args":["a",1,1,1,1,1,1],"id":7})",
      R"({"op":"Copy","args":["a",{"op":1,"op":2},1]})",
      R"({"id":-0,"op":"Nope"})",
      R"({"id":"x","id":"y","op":"Copy"})",
      R"({"op":"Copy","args":"abc","x":[[[]]]})",
      R"({"op":"Copy","args":[],"args":["a",1,2]})",
      R"({"op":["Copy"]})",
      "{" + std::string(1, '"') + std::string(100, 'k') + "\":1}",
      "{\"x\":" + deep64 + "}",
      "{\"x\":[" + deep64 + "]}",
      "{\"x\":[" + deep64 + "],\"y\":1e400}",
      std::string(65, '[') + "1e400",
  };
  BothReaders readers;
  for (const std::string& line : lines) readers.ExpectSame(line);
}

// Random request lines: mostly well-formed, with every kind of value, escape, number form and
// blank, and keys of the request and others.
class LineMaker {
 public:
  explicit LineMaker(unsigned seed) : random_(seed) {}

  std::string Line() {
    std::string s = Pick(10) == 0 ? "\xEF\xBB\xBF" : "";
    std::vector<std::string> members;
    if (Pick(10) > 0) members.push_back(R"("op":)" + Blank() + Operation());
    if (Pick(10) > 1) members.push_back(R"("args":)" + Blank() + Arguments());
    if (Pick(10) > 6) members.push_back(R"("id":)" + Blank() + Value(1));
    if (Pick(10) == 0) members.push_back(Key() + ":" + Blank() + Value(0));
    std::shuffle(members.begin(), members.end(), random_);
    s += Blank() + "{";
    for (std::size_t i = 0; i < members.size(); ++i) {
      s += (i > 0 ? "," : "") + Blank() + members[i] + Blank();
    }
    s += "}" + Blank();
    if (Pick(30) == 0) s += "x";
    return s;
  }

  // line with one to three random edits.
  std::string Mutated(std::string line) {
    static const std::string kBytes[] = {"\"",   "\\",       "{",        "}",    "[",    "]",
                                         ",",    ":",        "0",        "-",    "e",    ".",
                                         "u",    "\x00",     "\x1F",     "\x7F", "\x80", "\xC0",
                                         "\xD0", "\xED\xA0", "\xF4\x90", "\xFF", " ",    "\\u"};
    for (int edits = 1 + Pick(3); edits > 0 && !line.empty(); --edits) {
      const std::size_t at = Pick(static_cast<int>(line.size()));
      switch (Pick(4)) {
        case 0:
          line.erase(at, 1);
          break;
        case 1:
          line.insert(at, kBytes[Pick(std::size(kBytes))]);
          break;
        case 2:
          line[at] = kBytes[Pick(std::size(kBytes))][0];
          break;
        default:
          line.resize(at);
      }
    }
    return line;
  }

 private:
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

  std::string Blank() {
    static const char* const kBlanks[] = {"", "", "", " ", "\t", "\r", "\n", "  "};
    return kBlanks[Pick(std::size(kBlanks))];
  }

  std::string Key() {
    static const char* const kKeys[] = {R"("op")",   R"("args")", R"("id")",      R"("op")",
                                        R"("args")", R"("x")",    R"("o\u0070")", R"("Op")"};
    return kKeys[Pick(std::size(kKeys))];
  }

  std::string Operation() {
    static const char* const kOps[] = {
        R"("NotLang")",      R"("Copy")", R"("Sravnit")", R"("Nope")", R"("notlang")",
        R"("Not\u004cang")", "1",         "null"};
    return kOps[Pick(std::size(kOps))];
  }

  std::string Arguments() {
    if (Pick(10) == 0) return Value(1);
    std::string args = "[";
    for (int i = 0, n = Pick(8); i < n; ++i) args += (i > 0 ? "," : "") + Blank() + Value(1);
    return args + "]";
  }

  std::string Value(int depth) {
    switch (Pick(depth < 3 ? 9 : 7)) {
      case 0:
      case 1:
        return String();
      case 2:
      case 3:
        return Number();
      case 4:
        return "true";
      case 5:
        return Pick(2) == 0 ? "false" : "null";
      case 6:
        return Pick(2) == 0 ? "[]" : "{}";
      case 7: {
        std::string a = "[";
        for (int i = 0, n = Pick(4); i < n; ++i) a += (i > 0 ? "," : "") + Value(depth + 1);
        return a + "]";
      }
      default: {
        std::string o = "{";
        for (int i = 0, n = Pick(3); i < n; ++i) {
          o += (i > 0 ? "," : "") + String() + ":" + Value(depth + 1);
        }
        return o + "}";
      }
    }
  }

  std::string String() {
    static const char* const kGood[] = {"a",
                                        "ghbdtn",
                                        "привет",
                                        "\\\"",
                                        "\\\\",
                                        "\\/",
                                        "\\b",
                                        "\\f",
                                        "\\n",
                                        "\\r",
                                        "\\t",
                                        "\\u0041",
                                        "\\u0000",
                                        "\\u00e9",
                                        "\\u0436",
                                        "\\u263a",
                                        "\x7F",
                                        "ё",
                                        " ",
                                        "\xF0\x9F\x98\x80",
                                        "\\ud83d\\ude00"};
    static const char* const kBad[] = {"\\ud800",  "\\udc00",      "\\u12",
                                       "\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                                       "\xD0",     "\x01",         "\\x"};
    std::string s = "\"";
    for (int i = 0, n = Pick(5); i < n; ++i) {
      s += Pick(30) == 0 ? kBad[Pick(std::size(kBad))] : kGood[Pick(std::size(kGood))];
    }
    return s + "\"";
  }

  std::string Number() {
    static const char* const kNumbers[] = {"0",
                                           "-0",
                                           "1",
                                           "-1",
                                           "42",
                                           "255",
                                           "256",
                                           "2147483647",
                                           "2147483648",
                                           "-2147483648",
                                           "-2147483649",
                                           "4294967295",
                                           "9223372036854775807",
                                           "9223372036854775808",
                                           "-9223372036854775808",
                                           "-9223372036854775809",
                                           "18446744073709551615",
                                           "18446744073709551616",
                                           "1.5",
                                           "-0.0",
                                           "1e2",
                                           "1E+2",
                                           "2e-3",
                                           "9.3e18",
                                           "1e400",
                                           "-1e400",
                                           "1e-400"};
    static const char* const kBad[] = {"01", "1.", "-", "+1", ".5", "1e", "0x10"};
    if (Pick(30) == 0) return "1" + std::string(400, '0');
    if (Pick(30) == 0) return kBad[Pick(std::size(kBad))];
    return kNumbers[Pick(std::size(kNumbers))];
  }

  std::mt19937 random_;
};

// Each lead byte at the edges of UTF-8's ranges, with its continuation bytes whole, with each
// of them broken in turn, and cut short before the string's end or an ASCII letter: a random line
// seldom breaks the third byte of four.
TEST(RequestReader, EveryBrokenContinuationReadsAsTheReferenceReadsIt) {
  const std::string sequences[] = {"\xC2\x80",         "\xDF\xBF",         "\xE0\xA0\x80",
                                   "\xE1\x80\x80",     "\xED\x9F\xBF",     "\xEF\xBF\xBF",
                                   "\xF0\x90\x80\x80", "\xF1\x80\x80\x80", "\xF4\x8F\xBF\xBF"};
  BothReaders readers;
  for (const std::string& whole : sequences) {
    for (std::size_t broken = 0; broken < whole.size(); ++broken) {
      for (const char bad : {'A', '\xC0', '\xBF'}) {
        std::string sequence = whole;
        if (broken > 0) sequence[broken] = bad;
        readers.ExpectSame("{\"op\":\"NotLang\",\"args\":[\"" + sequence + "\"]}");
      }
      const std::string cut = whole.substr(0, broken);
      readers.ExpectSame("{\"op\":\"NotLang\",\"args\":[\"" + cut + "\"]}");
      readers.ExpectSame("{\"op\":\"NotLang\",\"args\":[\"" + cut + "A\"]}");
    }
  }
}

TEST(RequestReader, GeneratedAndMutatedLinesReadAsTheReferenceReadsThem) {
  LineMaker maker(20270102);
  BothReaders readers;
  for (int i = 0; i < 50000; ++i) {
    const std::string line = maker.Line();
    readers.ExpectSame(line);
    readers.ExpectSame(maker.Mutated(line));
    if (::testing::Test::HasFailure()) break;  // one line's report is enough
  }
}

// A reader keeps its storage from line to line; what it read of a longer line before must not
// show through in a later one.
TEST(RequestReader, ALaterLineReadsAloneWhateverCameBefore) {
  RequestReader reader;
  std::string id;
  reader.Read(R"({"op":"Copy","args":["a\nb\tc",1,2],"id":"x\ty"})", id);
  id.clear();
  const JsonRequest& r = reader.Read(R"({"op":"NotLang","args":["\tq"]})", id);
  ASSERT_EQ(r.args.size(), 1u);
  EXPECT_EQ(r.args[0].string, "\tq");
  EXPECT_EQ(id, "");
  EXPECT_STREQ(r.op->name, "NotLang");
}

}  // namespace
