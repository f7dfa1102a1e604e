#include "operations/operation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "base/testing/test_folder.h"
#include "base/vbot.h"
#include "toolkit/cp1251.h"
#include "toolkit/testing/test_text.h"

using namespace lexomat;

namespace {

using namespace operations;

const Operation& Op(std::string_view name) {
  const Operation* op = FindOperation(name);
  if (op == nullptr) throw std::runtime_error("no operation " + std::string(name));
  return *op;
}

TEST(Description, EveryEntryIsWhole) {
  std::set<std::string> names;
  for (const Operation& op : Operations()) {
    EXPECT_TRUE(names.insert(op.name).second) << op.name << " twice";
    EXPECT_NE(std::string(op.summary), "") << op.name;
    EXPECT_EQ(op.exampleArgs.size(), op.params.size()) << op.name;
    EXPECT_TRUE(op.run != nullptr) << op.name;
    EXPECT_EQ(FindOperation(op.name), &op);
    for (const char* w : op.exampleArgs) {
      EXPECT_EQ(std::string(w).find(' '), std::string::npos) << op.name << ": a blank in " << w;
    }
    // Only the bot's and the storage object's operations can lack a base.
    if (op.needsBase) {
      EXPECT_TRUE(op.subject == Subject::kBot || op.subject == Subject::kBase) << op.name;
    }
  }
  EXPECT_EQ(FindOperation("Nope"), nullptr);
  EXPECT_EQ(MostParameters(), 5u);
}

// Every English form names each parameter once, by the library's name of a parameter it has, and
// gives a docstring and an example; English names are unique.
TEST(Description, EveryPythonFaceIsWhole) {
  std::set<std::string> english;
  for (const Operation& op : Operations()) {
    const PythonFace& face = op.python;
    if (face.name == nullptr) {
      EXPECT_TRUE(face.params.empty()) << op.name;
      continue;
    }
    EXPECT_TRUE(english.insert(face.name).second) << face.name << " twice";
    EXPECT_NE(face.doc, nullptr) << op.name;
    EXPECT_NE(face.example, nullptr) << op.name;
    EXPECT_EQ(face.params.size(), op.params.size()) << op.name;
    std::set<std::string> keywords;
    for (std::size_t i = 0; i < op.params.size(); ++i) {
      const PythonParam* p = PythonParamOf(op, i);
      ASSERT_NE(p, nullptr) << op.name << " " << op.params[i].name;
      EXPECT_TRUE(keywords.insert(p->name).second) << op.name << " " << p->name;
      EXPECT_STREQ(KeywordOf(op, i), p->name);
    }
    EXPECT_EQ(face.check != nullptr, face.libraryRefusal != nullptr) << op.name;
  }
}

// The English form refuses exactly the transliterations that the library's form cuts short.
TEST(Description, TransliterationsRefusedAreThoseCutShort) {
  const Operation& op = Op("Transliter");
  std::mt19937 random(7);
  vText v;
  for (int round = 0; round < 2000; ++round) {
    std::string src(random() % 140, '\0'), prefix(random() % 40, 'p');
    for (char& c : src) c = static_cast<char>(1 + random() % 255);
    TransliterBuffer buffer{};
    std::copy(prefix.begin(), prefix.end(), buffer.begin());
    v.Transliter(src.c_str(), buffer);
    std::string whole = prefix;
    for (char c : src) {
      TransliterBuffer one{};
      const char single[2] = {c, 0};
      v.Transliter(single, one);
      whole += TransliterBufferText(one).str();
    }
    const bool cut = TransliterBufferText(buffer).str() != whole;
    bool refused = false;
    try {
      op.python.check(op, Arguments({Text(src), Text(prefix)}));
    } catch (const Refusal& r) {
      refused = true;
      EXPECT_EQ(r.kind(), RefusalKind::kValue);
      EXPECT_EQ(std::string(r.what()),
                "the transliteration would be longer than the 254 characters that it may hold");
    }
    EXPECT_EQ(refused, cut) << src.size() << " bytes after " << prefix.size();
  }
}

// An operation said to map each byte alone gives, on any text, what its table of single bytes
// gives; that table is what a front end maps with.
TEST(Description, ByteMapsMapEachByteAlone) {
  std::mt19937 random(11);
  vText v;
  for (const Operation& op : Operations()) {
    if (!op.mapsEachByte) continue;
    ASSERT_EQ(op.params.size(), 1u) << op.name;
    const Target target{&v};
    auto run = [&](std::string bytes) {
      Arguments args({Text(std::move(bytes))});
      return std::get<Text>(operations::Run(op, target, args)).str();
    };
    std::string table(256, '\0');
    for (int b = 0; b < 256; ++b) table[b] = run(std::string(1, static_cast<char>(b)))[0];
    for (int round = 0; round < 200; ++round) {
      std::string text(random() % 100, '\0'), mapped;
      for (char& c : text) c = static_cast<char>(random());
      for (char c : text) mapped += table[static_cast<unsigned char>(c)];
      EXPECT_EQ(run(text), mapped) << op.name;
    }
  }
  for (const char* name : {"LowerCase", "UpperCase", "Caps", "NotLang"}) {
    EXPECT_TRUE(Op(name).mapsEachByte) << name;
  }
  EXPECT_FALSE(Op("FixLayout").mapsEachByte);
}

// What Run gives and leaves, or the exception's type name when it raises.
struct Outcome {
  std::string result;
  std::vector<std::string> args;  // the text and integer arguments afterwards
  std::int32_t razdLen = 0;
  std::string raised;
  bool operator==(const Outcome&) const = default;
};

std::vector<std::string> ArgumentsAfter(const Arguments& a, const Operation& op) {
  std::vector<std::string> after;
  for (std::size_t i = 0; i < op.params.size(); ++i) {
    after.push_back(IsTextKind(op.params[i].kind) ? a.text(i).str() : std::to_string(a.integer(i)));
  }
  return after;
}

template <class Call>
Outcome OutcomeOf(const Operation& op, const std::vector<Argument>& given, Call call) {
  vText v;
  Arguments args(given);
  Outcome o;
  try {
    o.result = call(Target{&v}, args);
  } catch (const std::exception& e) {
    o.raised = typeid(e).name();
  }
  o.args = ArgumentsAfter(args, op);
  o.razdLen = v.razdLen;
  return o;
}

// An operation with a bound on its result writes into room of that many bytes what Run gives,
// not a byte beyond, and leaves its in/out arguments and the object's fields as Run does, also
// when it raises. A phrase replaced everywhere by a longer one fills the room exactly.
TEST(Description, BoundedRunsWriteWhatRunGives) {
  std::mt19937 random(5);
  auto randomText = [&](std::size_t most, std::string_view alphabet) {
    std::string t(random() % (most + 1), '\0');
    for (char& c : t) c = alphabet[random() % alphabet.size()];
    return Text(std::move(t));
  };
  const std::string letters = cp1251::FromUtf8("aAbBкКоОтТ ").str() + std::string(1, '\0');
  const std::string every = [] {
    std::string all(256, '\0');
    for (int b = 0; b < 256; ++b) all[b] = static_cast<char>(b);
    return all;
  }();
  std::set<std::string> checked;
  for (int round = 0; round < 300; ++round) {
    const Text text = randomText(round % 3 == 0 ? 70000 : 40, round % 2 ? letters : every);
    const std::int32_t flag = static_cast<std::int32_t>(random() % 2);
    const std::vector<std::pair<const char*, std::vector<Argument>>> calls = {
        {"Anagramma", {text}},
        {"ZamenitelFraz", {text, randomText(4, letters), randomText(4, letters), flag}},
        {"ZamenitelFraz", {Text(std::string(round, 'a')), Text("A"), Text("xyz"), flag}},
        {"AntiAntibot", {text, flag, randomText(6, letters), randomText(6, letters)}},
    };
    for (const auto& call : calls) {
      // Named, not bound: clang 14 takes no structured binding into a lambda.
      const char* const name = call.first;
      const std::vector<Argument>& given = call.second;
      const Operation& op = Op(name);
      ASSERT_NE(op.bounded.runInto, nullptr) << name;
      checked.insert(name);
      Arguments args(given);
      const std::size_t most = MostResultBytes(op, args);
      const Outcome ran = OutcomeOf(op, given, [&](const Target& t, Arguments& a) {
        return std::get<Text>(operations::Run(op, t, a)).str();
      });
      const Outcome written = OutcomeOf(op, given, [&](const Target& t, Arguments& a) {
        std::string room(most + 16, '#');
        const std::size_t n = RunInto(op, t, a, room.data());
        EXPECT_EQ(room.substr(most), std::string(16, '#')) << name << ": written past the room";
        EXPECT_LE(n, most) << name;
        room.resize(n);
        return room;
      });
      EXPECT_EQ(written, ran) << name << " on " << args.text(0).str().size() << " bytes";
    }
  }
  EXPECT_EQ(checked.size(), 3u);
  auto most = [](const char* name, std::vector<Argument> given) {
    return MostResultBytes(Op(name), Arguments(std::move(given)));
  };
  EXPECT_EQ(most("ZamenitelFraz", {Text("abcd"), Text("a"), Text("xyz"), std::int32_t{1}}), 12u);
  EXPECT_EQ(most("ZamenitelFraz", {Text("abcd"), Text("ab"), Text("x"), std::int32_t{1}}), 4u);
  EXPECT_EQ(most("ZamenitelFraz", {Text("abcd"), Text(""), Text("xyz"), std::int32_t{0}}), 4u);
  EXPECT_EQ(most("Anagramma", {Text("abc")}), 3u);
  EXPECT_EQ(Op("CutOtDo").bounded.runInto, nullptr);
}

// An operation whose result is a part of its text gives as a view of the text's bytes what Run
// copies, and sets the object's fields as Run does.
TEST(Description, PartRunsViewWhatRunCopies) {
  std::mt19937 random(8);
  const std::string alphabet = "ab|#-";
  auto randomText = [&](std::size_t most) {
    std::string t(random() % (most + 1), '\0');
    for (char& c : t) c = alphabet[random() % alphabet.size()];
    return Text(std::move(t));
  };
  for (int round = 0; round < 300; ++round) {
    const Text text = randomText(40);
    const auto number = [&] { return static_cast<std::int32_t>(random() % 50) - 5; };
    const std::vector<std::pair<const char*, std::vector<Argument>>> calls = {
        {"Copy", {text, number(), number()}},
        {"SetLength", {text, number()}},
        {"DoPosle", {text, static_cast<std::int32_t>(random() % 2), randomText(2)}},
        {"PoslednyayaFraza", {text, round % 7 == 0 ? -1 : number()}},
        {"CutOtDo", {text, randomText(2), randomText(2)}},
    };
    for (const auto& call : calls) {
      // Named, not bound: clang 14 takes no structured binding into a lambda.
      const char* const name = call.first;
      const std::vector<Argument>& given = call.second;
      const Operation& op = Op(name);
      ASSERT_NE(op.runPart, nullptr) << name;
      vText ran, viewed;
      Arguments runArgs(given), partArgs(given);
      const std::string copied = std::get<Text>(operations::Run(op, {&ran}, runArgs)).str();
      const std::string_view part = RunPart(op, {&viewed}, partArgs);
      EXPECT_EQ(part, copied) << name << " of " << text.str();
      const std::string_view bytes = partArgs.text(0).view();
      if (!part.empty()) {
        EXPECT_TRUE(part.data() >= bytes.data() &&
                    part.data() + part.size() <= bytes.data() + bytes.size())
            << name << ": the part lies outside the text";
      }
      EXPECT_EQ(viewed.razdLen, ran.razdLen) << name;
    }
  }
}

struct RuleCase {
  const char* op;
  std::size_t param;
  std::string text;  // checked as a Text when isText
  std::int64_t integer;
  bool isText;
  RefusalKind kind;
  const char* message;  // empty: accepted
};

TEST(Description, ArgumentRulesAreStatedOnce) {
  const RuleCase rows[] = {
      {"Log", 0, std::string("a\0b", 3), 0, true, RefusalKind::kValue,
       "argument fileName holds a zero byte, which would cut the file name short"},
      {"BaseFileExists", 0, std::string("\0", 1), 0, true, RefusalKind::kValue,
       "argument path holds a zero byte, which would cut the file name short"},
      {"Log", 1, std::string("a\0b", 3), 0, true, RefusalKind::kValue, ""},
      {"PoleChudes", 2, "..", 0, true, RefusalKind::kValue,
       "argument wildcard must be one character"},
      {"PoleChudes", 2, "", 0, true, RefusalKind::kValue,
       "argument wildcard must be one character"},
      {"PoleChudes", 2, "?", 0, true, RefusalKind::kValue, ""},
      {"Transliter", 1, std::string(254, 'a'), 0, true, RefusalKind::kValue, ""},
      {"Transliter", 1, std::string(255, 'a'), 0, true, RefusalKind::kValue,
       "argument buffer holds more than 254 characters"},
      {"Transliter", 1, std::string(10, 'a') + '\0' + std::string(300, 'b'), 0, true,
       RefusalKind::kValue, ""},
      {"Copy", 1, "1", 0, true, RefusalKind::kType, "argument index must be an integer"},
      {"Copy", 0, "", 1, false, RefusalKind::kType, "argument t must be a string"},
      {"Copy", 1, "", 2147483648, false, RefusalKind::kRange,
       "argument index must lie in -2147483648..2147483647"},
      {"Copy", 1, "", -2147483648, false, RefusalKind::kRange, ""},
      {"DoPosle", 1, "", 256, false, RefusalKind::kRange, "argument before must lie in 0..255"},
      {"DoPosle", 1, "", -1, false, RefusalKind::kRange, "argument before must lie in 0..255"},
      {"PosOtDo", 2, "", 4294967295, false, RefusalKind::kRange, ""},
      {"PosOtDo", 2, "", 4294967296, false, RefusalKind::kRange,
       "argument from must lie in -2147483648..4294967295"},
  };
  for (const RuleCase& c : rows) {
    const Param& p = Op(c.op).params[c.param];
    try {
      const Argument a = c.isText ? CheckText(p, Text(c.text)) : CheckInteger(p, c.integer);
      EXPECT_STREQ(c.message, "") << c.op << " " << p.name << " accepted";
      if (p.kind == ParamKind::kUnsigned) {
        EXPECT_EQ(std::get<std::int32_t>(a), -1);
      }
    } catch (const Refusal& r) {
      EXPECT_EQ(std::string(r.what()), c.message) << c.op;
      EXPECT_EQ(r.kind(), c.kind) << c.op;
    }
  }
}

TEST(Description, RunsOnTheTargetAndReportsItsFields) {
  vText v;
  const Target target{&v};
  Arguments cut({Text("123-456"), Text("3-")});
  EXPECT_EQ(std::get<Text>(operations::Run(Op("CutDo"), target, cut)), Text("12"));
  const auto fields = FieldsOf(Op("CutDo"), target, cut);
  ASSERT_EQ(fields.size(), 3u);
  EXPECT_EQ(fields[0].first, "text");
  EXPECT_EQ(std::get<Text>(fields[0].second), Text("456"));
  EXPECT_EQ(std::get<std::int32_t>(fields[1].second), 3);
  EXPECT_EQ(std::get<std::int32_t>(fields[2].second), 2);

  Arguments anti({T("пpивeт"), std::int32_t{0}, Text("pe"), T("ре")});
  EXPECT_EQ(std::get<Text>(operations::Run(Op("AntiAntibot"), target, anti)), T("привет"));
  EXPECT_EQ(anti.integer(1), 1);

  Arguments translit({T("жук"), Text(std::string("ab\0cd", 5))});
  EXPECT_EQ(std::get<Text>(operations::Run(Op("Transliter"), target, translit)), Text("ab>|<yk"));
}

TEST(Description, BaseOperationsWithoutABaseAreRefusedBeforeTheyRun) {
  vBot bot;
  vText v;
  for (const Operation& op : Operations()) {
    if (op.subject != Subject::kBot && op.subject != Subject::kBase) continue;
    Arguments args;
    for (const Param& p : op.params) {
      args.push_back(IsTextKind(p.kind) ? CheckText(p, Text("x")) : CheckInteger(p, 1));
    }
    for (const Target& target : {Target{&v, nullptr, nullptr}, Target{&bot, &bot, nullptr}}) {
      const bool reachesNoBase = op.subject == Subject::kBase || op.needsBase || !target.bot;
      if (!reachesNoBase) continue;  // Log writes its own file, not the base
      try {
        operations::Run(op, target, args);
        ADD_FAILURE() << op.name << " ran without a base";
      } catch (const Refusal& r) {
        EXPECT_EQ(r.kind(), RefusalKind::kNoBase);
        EXPECT_EQ(std::string(r.what()),
                  std::string(op.name) + " needs a base: the bot has no base");
      }
    }
  }
}

}  // namespace
