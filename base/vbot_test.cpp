#include "base/vbot.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "base/testing/sample_base.h"
#include "base/testing/test_folder.h"
#include "toolkit/errors.h"
#include "toolkit/integer_text.h"
#include "toolkit/testing/test_text.h"

using namespace lexomat;

namespace {

// A base holding the one question «a» with the given answers text.
std::string EntryOfA(std::string_view answers) {
  // The 2 in the section name is the length of the key "?a", question mark included; a longer
  // question would belong under another section, as "?bb" does under 3_0.
  return "[2_0]\r\n?a=" + std::string(answers) + "\r\n";
}

class BotTest : public ::testing::Test {
 protected:
  // Overwrites the file and replaces the bot, so a reference returned by an earlier call dangles
  // after the next one.
  vBot& Bot(const std::string& content) {
    WriteFileBytes(cp1251::ToPath(file), content);
    bot = std::make_unique<vBot>();
    bot->base = std::make_unique<vDataForBase>(file);
    return *bot;
  }
  std::string Bytes() const { return FileBytes(cp1251::ToPath(file)); }

  TestFolder folder;
  // Must stay declared after folder, which its initializer uses. Destruction runs in reverse, so
  // the bot is gone before the folder is removed.
  Text file = folder.File("123.ini");
  std::unique_ptr<vBot> bot;
};

TEST(GlobalBot, StartsWithoutABase) {
  EXPECT_EQ(::Bot.base, nullptr);
  EXPECT_EQ(::Bot.count, 0);
  EXPECT_EQ(::Bot.razd, Text("|"));
}

TEST_F(BotTest, AddVoprosOtvetStoresEachAnswerOnce) {
  struct Step {
    const char* question;
    const char* answer;
    Truth result;
    const char* content;  // the file afterwards
  };
  // The steps share one file and one bot, so each expected content builds on the step before and
  // the order matters.
  const std::vector<Step> steps = {
      {"кот", "мяу", 1, "[4_0]\r\n?кот=мяу|\r\n"},
      {"кот", "мур", 1, "[4_0]\r\n?кот=мяу|мур|\r\n"},
      {"кот", "мяу", 0, "[4_0]\r\n?кот=мяу|мур|\r\n"},
      {"кот", "мур", 0, "[4_0]\r\n?кот=мяу|мур|\r\n"},
      {"кот", "Мяу", 1, "[4_0]\r\n?кот=мяу|мур|Мяу|\r\n"},  // answers compare exactly
      {"Кот", "ш", 1, "[4_0]\r\n?кот=мяу|мур|Мяу|ш|\r\n"},  // questions ignore case
      {"пёс", "", 1, "[4_0]\r\n?кот=мяу|мур|Мяу|ш|\r\n?пёс=|\r\n"},
      {"пёс", "", 0, "[4_0]\r\n?кот=мяу|мур|Мяу|ш|\r\n?пёс=|\r\n"},
      // An entry whose first answer is empty is an entry: the answer is appended.
      {"пёс", "гав", 1, "[4_0]\r\n?кот=мяу|мур|Мяу|ш|\r\n?пёс=|гав|\r\n"},
  };
  vBot& b = Bot("");
  for (const Step& s : steps) {
    EXPECT_EQ(b.AddVoprosOtvet(T(s.question), T(s.answer)), s.result) << s.question << s.answer;
    EXPECT_EQ(Bytes(), T(s.content).str()) << s.question << s.answer;
  }
}

// The refusal comes before the base is touched, which the walk fields reveal: a load would have
// reset them.
TEST_F(BotTest, AddVoprosOtvetRefusesWhatCannotBeStoredWithoutReadingOrWriting) {
  const std::vector<std::pair<Text, Text>> refused = {
      {Text("a=b"), Text("x")}, {Text("a\rb"), Text("x")}, {Text("a\nb"), Text("x")},
      {Text("a"), Text("x|y")}, {Text("a"), Text("x\r")},  {Text("a"), Text("\ny")}};
  vBot& b = Bot(EntryOfA("x|"));
  // One separator is counted and one answer taken, which leaves count at 0 and otvet at "x".
  b.GetOtvet(Text("a"));
  for (const auto& [question, answer] : refused) {
    EXPECT_EQ(b.AddVoprosOtvet(question, answer), 0);
    EXPECT_EQ(Bytes(), EntryOfA("x|"));
    EXPECT_EQ(b.count, 0);  // the walk of the GetOtvet before is untouched
    EXPECT_EQ(b.otvet, Text("x"));
  }
}

TEST_F(BotTest, AddVoprosOtvetReadsAnUnterminatedTailAsTheLastAnswer) {
  struct Case {
    const char* question;
    const char* answer;
    Truth result;
    const char* answersAfter;
  };
  // Without a separator, count starts at 0 and the first NextOtvet finds nothing to cut: it
  // returns an empty text and leaves the whole tail in otvety. AddVoprosOtvet compares that tail
  // with the new answer at the end, so "asdsad" is found as already held.
  const std::vector<Case> cases = {
      {"вавававав", "два(неправильно)", 0, "два(неправильно)"},
      {"вавававав", "x", 1, "два(неправильно)|x|"},
      {"вавававав", "", 1, "два(неправильно)||"},  // the walk's empty result is no answer
      {"asdasdsad", "asdsad", 0, "asdsad"},
  };
  for (const Case& c : cases) {
    vBot& b = Bot(SampleContent());
    EXPECT_EQ(b.AddVoprosOtvet(T(c.question), T(c.answer)), c.result) << c.answer;
    EXPECT_EQ(b.base->ReadOtvety(T(c.question)), T(c.answersAfter)) << c.answer;
  }
  // Here the walk takes "x", count falls to 0 and "tail" is what remains in otvety. Appending "y"
  // must first close the tail, else the two would merge into one answer.
  vBot& b = Bot(EntryOfA("x|tail"));
  EXPECT_EQ(b.AddVoprosOtvet(Text("a"), Text("tail")), 0);
  EXPECT_EQ(b.AddVoprosOtvet(Text("a"), Text("y")), 1);
  EXPECT_EQ(Bytes(), EntryOfA("x|tail|y|"));
}

TEST_F(BotTest, AddVoprosOtvetLeavesTheFieldsOfItsWalk) {
  vBot& b = Bot(EntryOfA("x|y|z|"));
  // From three separators, taking "x" and then "y" lowers count to 1; the walk stops at the match,
  // with "z|" still unread.
  EXPECT_EQ(b.AddVoprosOtvet(Text("a"), Text("y")), 0);
  EXPECT_EQ(b.count, 1);
  EXPECT_EQ(b.otvet, Text("y"));
  EXPECT_EQ(b.otvety, Text("z|"));
  // No answer matches, so the walk runs to its end. The fields describe the text as it was before
  // "w" was appended.
  EXPECT_EQ(b.AddVoprosOtvet(Text("a"), Text("w")), 1);
  EXPECT_EQ(b.count, 0);
  EXPECT_EQ(b.otvet, Text("z"));
  EXPECT_EQ(b.otvety, Text());
}

TEST_F(BotTest, GetOtvetAndNextOtvetWalkTheAnswers) {
  vBot& b = Bot(SampleContent());
  EXPECT_EQ(b.GetOtvet(Text("100")), Text("100"));
  // Four separators are counted and GetOtvet has already taken one answer. The fourth call below
  // goes past the end, hence -1.
  EXPECT_EQ(b.count, 3);
  for (const char* next : {"101", "102", "103", ""}) EXPECT_EQ(b.NextOtvet(), Text(next));
  EXPECT_EQ(b.count, -1);
  // An unterminated text and a missing entry look alike here: zero separators, an empty result and
  // count at -1.
  EXPECT_EQ(b.GetOtvet(T("вавававав")), Text());
  EXPECT_EQ(b.count, -1);
  EXPECT_EQ(b.GetOtvet(Text("none")), Text());
  EXPECT_EQ(b.count, -1);

  vBot& other = Bot(EntryOfA("a||b|"));
  EXPECT_EQ(other.GetOtvet(Text("a")), Text("a"));
  // The empty answer between the two separators counts as an answer like the others, so count
  // alone, not an empty result, tells where the walk ends.
  EXPECT_EQ(other.count, 2);
  EXPECT_EQ(other.NextOtvet(), Text());
  EXPECT_EQ(other.NextOtvet(), Text("b"));
}

TEST_F(BotTest, VseOtvetyGivesWhatTheWalkGivesAndKeepsNothing) {
  struct Case {
    const char* answers;  // the entry of «a»; null: no entry
    std::vector<Text> expected;
  };
  const std::vector<Case> cases = {
      {"x|y|z|", {Text("x"), Text("y"), Text("z")}},
      {"a||b|", {Text("a"), Text(), Text("b")}},
      {"|", {Text()}},
      {"x|tail", {Text("x")}},  // the walk never gives an unterminated tail
      {"alone", {}},
      {nullptr, {}},
  };
  for (const Case& c : cases) {
    vBot& b = Bot(c.answers ? EntryOfA(c.answers) : "");
    b.count = 7, b.otvety = Text("o"), b.otvet = Text("w");
    const std::string before = Bytes();
    EXPECT_EQ(b.VseOtvety(Text("a")), c.expected) << (c.answers ? c.answers : "no entry");
    EXPECT_EQ(b.VseOtvety(Text("A")), c.expected) << "keys match without regard to case";
    EXPECT_EQ(b.count, 7);
    EXPECT_EQ(b.otvety, Text("o"));
    EXPECT_EQ(b.otvet, Text("w"));
    EXPECT_EQ(Bytes(), before);
  }
  vBot& sample = Bot(SampleContent());
  EXPECT_EQ(sample.VseOtvety(Text("100")),
            (std::vector<Text>{Text("100"), Text("101"), Text("102"), Text("103")}));
}

// Threads share one bot: each gets its own question's answers, while another thread walks and
// writes through the same bot.
TEST_F(BotTest, VseOtvetyOfThreadsSharingABotNeverMix) {
  std::string content = "[3_0]\r\n";
  for (char q : std::string("abcd"))
    content += std::string("?") + q + "x=" + q + "1|" + q + "2|\r\n";
  vBot& b = Bot(content);
  std::atomic<int> mixed = 0;
  std::vector<std::thread> threads;
  for (char q : std::string("abcd")) {
    threads.emplace_back([&b, &mixed, q] {
      const std::vector<Text> expected = {Text(std::string{q, '1'}), Text(std::string{q, '2'})};
      for (int i = 0; i < 100; ++i) mixed += b.VseOtvety(Text(std::string{q, 'x'})) != expected;
    });
  }
  for (int i = 0; i < 50; ++i) b.AddVoprosOtvet(Text("writer"), IntToStr(i));
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(mixed, 0);
  EXPECT_EQ(b.VseOtvety(Text("writer")).size(), 50u);
}

// Called 2^31 times past the end of a walk, the counter goes on from the lowest value to the
// highest, as 32 bits do, not into undefined behaviour.
TEST_F(BotTest, NextOtvetsCounterWrapsAtTheLowestValue) {
  vBot& b = Bot(EntryOfA("x|"));
  b.GetOtvet(Text("a"));
  // Sets the counter directly instead of making 2^31 calls; the next decrement takes 0x80000000 to
  // 0x7fffffff.
  b.count = std::numeric_limits<std::int32_t>::min();
  EXPECT_EQ(b.NextOtvet(), Text());
  EXPECT_EQ(b.count, std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(b.NextOtvet(), Text());
  EXPECT_EQ(b.count, std::numeric_limits<std::int32_t>::max() - 1);
}

TEST_F(BotTest, EditVoprosMovesTheAnswersInOrder) {
  struct Case {
    std::string content;
    Truth result;
    std::string after;
  };
  // Each answer is stored again through AddVoprosOtvet, which drops duplicates: "x|x|y|" arrives
  // as "x|y|", and in an entry that already holds "y|z|" only "x" is added.
  const std::vector<Case> cases = {
      {"[2_0]\r\n?a=x|x|y|\r\n", 1, "[2_0]\r\n?b=x|y|\r\n"},
      {"[2_0]\r\n?b=y|z|\r\n?a=x|x|y|\r\n", 1, "[2_0]\r\n?b=y|z|x|\r\n"},
      {"[2_0]\r\n?a=x|tail\r\n", 1, "[2_0]\r\n?b=x|tail|\r\n"},  // the tail moves too
      {"[2_0]\r\n?c=x|\r\n", 0, "[2_0]\r\n?c=x|\r\n"},
  };
  for (const Case& c : cases) {
    vBot& b = Bot(c.content);
    EXPECT_EQ(b.EditVopros(Text("a"), Text("b")), c.result) << c.content;
    EXPECT_EQ(Bytes(), c.after) << c.content;
  }
  vBot& b = Bot(EntryOfA("x|"));
  EXPECT_EQ(b.EditVopros(Text("a"), Text("a")), 0);
  // Questions are compared exactly here, so "a" and "A" differ although the base looks keys up
  // without regard to case. The old entry is removed first, so the lookup of "A" does not find it.
  EXPECT_EQ(b.EditVopros(Text("a"), Text("A")), 1);  // written anew under the new key
  EXPECT_EQ(Bytes(), "[2_0]\r\n?A=x|\r\n");
}

TEST_F(BotTest, EditVoprosRefusesANewQuestionThatCannotBeStored) {
  for (const char* newQuestion : {"b=c", "b\r", "\nb"}) {
    vBot& b = Bot(EntryOfA("x|y|"));
    EXPECT_EQ(b.EditVopros(Text("a"), Text(newQuestion)), 0);
    EXPECT_EQ(Bytes(), EntryOfA("x|y|"));
  }
}

TEST_F(BotTest, EditVoprosMeetingAMalformedSectionNameLeavesTheFileByteForByte) {
  // The old question's key length meets only "4_0"; the new one's walk reaches "x_1".
  const std::string content = "[x_1]\r\n[4_0]\r\n?abc=x|y|\r\n";
  vBot& b = Bot(content);
  // The exception comes after RemoveVopros has already taken out the old entry, so that removal
  // has to be dropped along with the rest, or "x" and "y" would be lost.
  EXPECT_THROW(b.EditVopros(Text("abc"), Text("abcd")), EConvertError);
  EXPECT_EQ(Bytes(), content);
}

TEST_F(BotTest, EditOtvetPutsTheNewAnswerFirst) {
  struct Case {
    const char* answers;
    const char* answer;
    const char* newAnswer;
    Truth result;
    const char* after;
  };
  // The new text starts with newAnswer, then takes over each answer that differs from the old one.
  // So all occurrences of the old answer go ("x|y|x|" becomes "n|y|"), and newAnswer is not
  // checked against the others ("y|y|z|").
  const std::vector<Case> cases = {
      {"x|y|z|", "y", "n", 1, "n|x|z|"},
      {"x|y|z|", "x", "y", 1, "y|y|z|"},
      {"x|y|z|", "y", "y", 1, "y|x|z|"},
      {"x|y|z|", "q", "n", 0, "x|y|z|"},
      {"x|y|z|", "y", "n|m", 0, "x|y|z|"},
      {"x|y|z|", "y", "n\r\n", 0, "x|y|z|"},
      {"x|y|x|", "x", "n", 1, "n|y|"},
      {"x|tail", "tail", "n", 1, "n|x|"},  // the unterminated tail is an answer
      {"x|tail", "x", "n", 1, "n|tail|"},
  };
  for (const Case& c : cases) {
    vBot& b = Bot(EntryOfA(c.answers));
    EXPECT_EQ(b.EditOtvet(Text("a"), Text(c.answer), Text(c.newAnswer)), c.result)
        << c.answers << " " << c.answer;
    EXPECT_EQ(Bytes(), EntryOfA(c.after)) << c.answers << " " << c.answer;
  }
  vBot& b = Bot(EntryOfA("x|"));
  EXPECT_EQ(b.EditOtvet(Text("none"), Text("x"), Text("n")), 0);
  // EditOtvet reads the answers text itself instead of calling LoadOtvety, so it uses up otvety
  // and otvet but leaves count alone.
  b.count = 5;
  EXPECT_EQ(b.EditOtvet(Text("a"), Text("x"), Text("n")), 1);
  EXPECT_EQ(b.otvety, Text());
  EXPECT_EQ(b.otvet, Text());
  EXPECT_EQ(b.count, 5);
}

TEST_F(BotTest, DeleteOtvetDeletesOneWholeAnswer) {
  struct Case {
    const char* answers;
    const char* answer;
    Truth result;
    const char* after;  // nullptr: the entry is gone
  };
  // The search is for the answer between separators first, then at the very start. In "x|y|x|" the
  // text "|x|" therefore matches the last "x", and the first one stays. In "xa|b|" the "a|" stands
  // at position 2, so it is no whole answer.
  const std::vector<Case> cases = {
      {"a|b|c|", "b", 1, "a|c|"}, {"a|b|c|", "c", 1, "a|b|"},
      {"a|b|c|", "a", 1, "b|c|"}, {"a|b|c|", "d", 0, "a|b|c|"},
      {"a|b|c|", "a|b", 1, "c|"}, {"x|y|x|", "x", 1, "x|y|"},
      {"xa|b|", "a", 0, "xa|b|"}, {"x|", "x", 1, nullptr},
      {"x|y", "x", 1, "y|"},  // an unterminated tail keeps its last byte and gets closed
  };
  for (const Case& c : cases) {
    vBot& b = Bot(EntryOfA(c.answers));
    EXPECT_EQ(b.DeleteOtvet(Text("a"), Text(c.answer)), c.result) << c.answers << " " << c.answer;
    EXPECT_EQ(Bytes(), c.after ? EntryOfA(c.after) : "[2_0]\r\n") << c.answers << " " << c.answer;
    // The result is built in a local text, so otvety still holds what was read before the
    // deletion.
    EXPECT_EQ(b.otvety, Text(c.answers));
  }
  vBot& b = Bot(SampleContent());
  // The search includes the closing separator, which this entry lacks, so nothing matches;
  // DeleteVopros looks only for the key and removes the entry.
  EXPECT_EQ(b.DeleteOtvet(T("вавававав"), T("два(неправильно)")), 0);
  EXPECT_EQ(b.DeleteOtvet(Text("none"), Text("x")), 0);
  EXPECT_EQ(b.DeleteVopros(T("вавававав")), 1);
  EXPECT_EQ(b.DeleteVopros(T("вавававав")), 0);
}

TEST_F(BotTest, RewritesStayInTheSectionWhereTheEntryWas) {
  // «a» lies in 2_0 while 2_1 takes new entries; a rewrite must not make a second entry.
  const std::string content = "[2_0]\r\n?a=x|y|\r\n[2_1]\r\n?b=z|\r\n";
  for (const auto& rewrite : std::vector<std::function<Truth(vBot&)>>{
           [](vBot& b) { return b.EditOtvet(Text("a"), Text("y"), Text("n")); },
           [](vBot& b) { return b.DeleteOtvet(Text("a"), Text("y")); }}) {
    vBot& b = Bot(content);
    EXPECT_EQ(rewrite(b), 1);
    const std::string bytes = Bytes();
    // Equal first and last positions mean a single entry. Were there none, both would be npos, the
    // largest value, and the next check would fail.
    EXPECT_EQ(bytes.find("?a="), bytes.rfind("?a=")) << bytes;
    EXPECT_LT(bytes.find("?a="), bytes.find("[2_1]")) << bytes;
    EXPECT_EQ(b.DeleteVopros(Text("a")), 1);
    EXPECT_EQ(b.GetOtvet(Text("a")), Text());
  }
}

TEST_F(BotTest, AWriteThatCannotCompleteIsReportedAndChangesNothing) {
  // A file-size limit that the new content passes, in a child, since the limit is per process.
  const std::string content = EntryOfA("x|") + "[3_0]\r\n?bb=" + std::string(3000, 'y') + "|z|\r\n";
  Bot(content);
  for (const auto& operation : std::vector<std::function<void(vBot&)>>{
           [](vBot& b) { b.DeleteVopros(Text("a")); },
           [](vBot& b) { b.DeleteOtvet(Text("bb"), Text("z")); },
           [](vBot& b) { b.AddVoprosOtvet(Text("a"), Text("y")); }}) {
    // The child works on its own copy of the bot but on the same file, so the parent can check the
    // bytes afterwards.
    const pid_t child = ::fork();
    if (child == 0) {
      ::signal(SIGXFSZ, SIG_IGN);
      // The long answer of "bb" survives all three operations, so each rewrite exceeds 1024 bytes.
      // With SIGXFSZ ignored, the write fails with an error instead of killing the child.
      const rlimit limit{1024, 1024};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      // Exit code 0 means the expected message, 1 another message, 2 that nothing was raised.
      // _exit skips destructors, so the child does not remove the folder the parent still uses.
      try {
        operation(*bot);
      } catch (const EIniFileException& e) {
        ::_exit(e.Message() == Text("Unable to write to ") + file ? 0 : 1);
      }
      ::_exit(2);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(Bytes(), content);
  }
}

TEST_F(BotTest, AFolderInTheFilesPlaceFailsEveryOperation) {
  std::filesystem::create_directory(cp1251::ToPath(file));
  bot = std::make_unique<vBot>();
  bot->base = std::make_unique<vDataForBase>(file);
  EXPECT_THROW(bot->AddVoprosOtvet(Text("a"), Text("x")), EIniFileException);
  EXPECT_THROW(bot->DeleteVopros(Text("a")), EIniFileException);
  EXPECT_EQ(IniFailure([&] { bot->GetOtvet(Text("a")); }), "Unable to read " + file.str());
  EXPECT_TRUE(std::filesystem::is_directory(cp1251::ToPath(file)));
}

TEST_F(BotTest, LogAppendsTheLineAndCrLf) {
  vBot& b = Bot("");
  const Text log = folder.File("log.txt");
  b.Log(log, T("строка"));
  b.Log(log, Text(""));
  b.Log(log, Text("x"));
  EXPECT_EQ(FileBytes(cp1251::ToPath(log)), T("строка\r\n\r\nx\r\n").str());
  // Opening the log can create a file but not its missing folder, so the open fails and Log
  // returns silently.
  b.Log(folder.File("missing/log.txt"), Text("x"));  // nothing, and no report
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "missing"));
  EXPECT_EQ(Bytes(), "");
}

TEST_F(BotTest, LogRefusesANameWithAZeroByteInsteadOfCuttingIt) {
  vBot& b = Bot("");
  // The explicit length keeps the zero byte and the "b" in the string; a name cut at the zero byte
  // would create "a", which the next line rules out.
  b.Log(folder.File("a") + Text(std::string("\0b", 2)), Text("x"));
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "a"));
}

TEST(BotWithoutBase, RefusesEveryOperationThatNeedsOne) {
  vBot b;
  // The arguments are storable and the two questions differ, since the early checks would
  // otherwise return 0 before the missing base is noticed.
  const std::vector<std::function<void()>> calls = {
      [&] { b.AddVoprosOtvet(Text("a"), Text("x")); },
      [&] { b.GetOtvet(Text("a")); },
      [&] { b.LoadOtvety(Text("a")); },
      [&] { b.EditVopros(Text("a"), Text("b")); },
      [&] { b.EditOtvet(Text("a"), Text("x"), Text("y")); },
      [&] { b.DeleteVopros(Text("a")); },
      [&] { b.DeleteOtvet(Text("a"), Text("x")); },
  };
  for (const auto& call : calls) EXPECT_THROW(call(), std::logic_error);
  // NextOtvet works on the bot's own fields alone, so it needs no base.
  EXPECT_EQ(b.NextOtvet(), Text(""));
}

TEST(BaseFileNames, AZeroByteIsRefusedNotCutShort) {
  TestFolder folder;
  const Text name = folder.File("c.ini") + Text(std::string("\0d", 2));
  // The braces matter: with parentheses this statement would declare a new variable called name
  // instead of passing the name to the constructor.
  EXPECT_THROW(vDataForBase{name}, EConvertError);
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "c.ini"));
  vDataForBase base(folder.File("b.ini"));
  EXPECT_THROW(base.BaseFileExists(folder.File("b.ini") + Text(std::string("\0z", 2))),
               EConvertError);
}

}  // namespace
