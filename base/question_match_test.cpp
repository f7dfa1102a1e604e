// NaytiVopros: which stored question a message finds, and that it never answers from a version
// of the base file that is gone.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "base/question_index.h"
#include "base/testing/file_bytes.h"
#include "base/testing/test_folder.h"
#include "base/vbot.h"
#include "toolkit/errors.h"
#include "toolkit/testing/test_text.h"

using namespace lexomat;

namespace {

// Base file content written here in UTF-8, as the file holds it in Windows-1251.
std::string Content(const char* utf8) {
  return cp1251::FromUtf8(utf8).str();
}

class QuestionMatch : public ::testing::Test {
 protected:
  vBot& Bot(const std::string& utf8Content) {
    WriteFileBytes(cp1251::ToPath(file), Content(utf8Content.c_str()));
    bot = std::make_unique<vBot>();
    bot->base = std::make_unique<vDataForBase>(file);
    return *bot;
  }
  // A base of the given questions, each with the answer "answer to " + question.
  vBot& BotOf(const std::vector<const char8_t*>& questions) {
    vBot& b = Bot("");
    for (const char8_t* q : questions) b.AddVoprosOtvet(Text(q), Text(u8"answer to ") + Text(q));
    return b;
  }

  TestFolder folder;
  Text file = folder.File("123.ini");
  std::unique_ptr<vBot> bot;
};

TEST_F(QuestionMatch, FindsTheQuestionDespiteEachKindOfChange) {
  vBot& b = BotOf({u8"как дела", u8"Который час?", u8"кот", u8"привет", u8"ёжик в тумане",
                   u8"Hello world", u8"ну и"});
  struct Case {
    const char8_t* message;
    const char8_t* question;  // null: nothing is close enough
    double distance;
  };
  const std::vector<Case> cases = {
      {u8"как дела", u8"как дела", 0},
      {u8"КАК ДЕЛА", u8"как дела", 0},            // case
      {u8"  как,  дела?!", u8"как дела", 0},      // punctuation and blanks
      {u8"ежик в тумане", u8"ёжик в тумане", 0},  // ё as е
      {u8"rfr ltkf", u8"как дела", 0},            // the whole message in the other layout
      {u8"как ltkf", u8"как дела", 0},            // one word of it
      {u8"Rfr ltkf?", u8"как дела", 0},
      {u8"кaк дeлa", u8"как дела", 0},        // Latin look-alikes
      {u8"HELLO WОRLD", u8"Hello world", 0},  // a Cyrillic О among Latin capitals
      {u8"руддщ цщкдв", u8"Hello world", 0},
      {u8"который час", u8"Который час?", 0},
      {u8"как дила", u8"как дела", 1},          // a letter replaced
      {u8"как дкла", u8"как дела", 0.5},        // by the one on the key beside it
      {u8"как дла", u8"как дела", 1},           // left out
      {u8"как делла", u8"как дела", 1},         // doubled
      {u8"как длеа", u8"как дела", 1},          // swapped with the next
      {u8"какдела", u8"как дела", 1},           // a blank left out
      {u8"котоырй чсас", u8"Который час?", 2},  // two swaps in eleven letters
      {u8"привед", u8"привет", 1},              // six letters allow one and a half
      {u8"прибед", nullptr, 0},                 // two are too many
      {u8"как дилы", nullptr, 0},               // 2 of 1.75
      {u8"кот", u8"кот", 0},                    // a short question needs its very form
      {u8"КОТ!", u8"кот", 0},
      {u8"кит", nullptr, 0},
      {u8"коты", nullptr, 0},
      {u8"ну и", u8"ну и", 0},
      {u8"ну а", nullptr, 0},
      {u8"совсем другое", nullptr, 0},
      {u8"", nullptr, 0},
      {u8"?!.,", nullptr, 0},
  };
  for (const Case& c : cases) {
    const auto found = b.NaytiVopros(Text(c.message));
    const char* message = reinterpret_cast<const char*>(c.message);
    if (c.question == nullptr) {
      EXPECT_FALSE(found) << message << " found " << cp1251::ToUtf8(found->question);
      continue;
    }
    ASSERT_TRUE(found) << message;
    EXPECT_EQ(found->question, Text(c.question)) << message;
    EXPECT_EQ(found->answers, std::vector<Text>{Text(u8"answer to ") + Text(c.question)});
    EXPECT_EQ(found->distance, c.distance) << message;
  }
}

// Two typos are found wherever they fall: the index lists enough of a question's triples that
// two replaced letters cannot hide them all.
TEST_F(QuestionMatch, TwoTyposAreFoundAtEveryPairOfPlaces) {
  const Text question(u8"где мой кот сидит вечером");
  vBot& b = BotOf({u8"где мой кот сидит вечером", u8"как дела"});
  const std::string form = question.str();
  const char replacement = Text(u8"ъ").str()[0];
  for (std::size_t i = 0; i < form.size(); ++i) {
    for (std::size_t j = i + 1; j < form.size(); ++j) {
      if (form[i] == ' ' || form[j] == ' ') continue;
      std::string typed = form;
      typed[i] = typed[j] = replacement;
      const auto found = b.NaytiVopros(Text(typed));
      ASSERT_TRUE(found) << i << " " << j;
      EXPECT_EQ(found->question, question) << i << " " << j;
    }
  }
}

TEST_F(QuestionMatch, TheClosestQuestionWinsAndTheEarlierOfTwoAsClose) {
  vBot& b = BotOf({u8"как твои дела", u8"как мои дела", u8"Как дела!", u8"как дела?"});
  EXPECT_EQ(b.NaytiVopros(Text(u8"как тваи дела"))->question, Text(u8"как твои дела"));
  EXPECT_EQ(b.NaytiVopros(Text(u8"как дела"))->question, Text(u8"Как дела!"));
}

TEST_F(QuestionMatch, GivesTheAnswersAsVseOtvetyAndKeepsNothingInTheBot) {
  vBot& b = Bot("[9_0]\r\n?как дела=хорошо||плохо|tail\r\n[10_1]\r\n?вавававав=два\r\n");
  b.count = 5, b.otvety = Text("o"), b.otvet = Text("w");
  const auto found = b.NaytiVopros(Text(u8"Как дела?"));
  ASSERT_TRUE(found);
  EXPECT_EQ(found->answers, b.VseOtvety(Text(u8"как дела")));
  EXPECT_EQ(found->answers, (std::vector<Text>{Text(u8"хорошо"), Text(), Text(u8"плохо")}));
  EXPECT_FALSE(b.NaytiVopros(Text(u8"вавававав")));  // an entry without an answer
  EXPECT_EQ(b.count, 5);
  EXPECT_EQ(b.otvety, Text("o"));
  EXPECT_EQ(b.otvet, Text("w"));
}

// A file that the base did not write alone: the answers are those GetOtvet gives, and what
// GetOtvet raises is raised.
TEST_F(QuestionMatch, AnIrregularFileIsAnsweredAsGetOtvetAnswers) {
  vBot& twice = Bot("[4_1]\r\n?кот=гав|\r\n[4_0]\r\n?Кот=мяу|\r\n");
  EXPECT_EQ(twice.NaytiVopros(Text(u8"кот!"))->answers, twice.VseOtvety(Text(u8"кот")));
  vBot& malformed = Bot("[4_0]\r\n?кот=мяу|\r\n[abc]\r\n");
  EXPECT_THROW(malformed.GetOtvet(Text(u8"кот")), EConvertError);
  EXPECT_THROW(malformed.NaytiVopros(Text(u8"кот!")), EConvertError);
}

TEST_F(QuestionMatch, AnyMessageGetsAnAnswerOrNothing) {
  vBot& b = BotOf({u8"как дела"});
  std::string everyByte;
  for (int c = 0; c < 256; ++c) everyByte += static_cast<char>(c);
  std::string long_message;
  while (long_message.size() < (1 << 20)) long_message += "как дела ";
  for (const std::string& m : {everyByte, long_message, std::string(1 << 20, '!')}) {
    EXPECT_NO_THROW(b.NaytiVopros(Text(m)));
  }
  EXPECT_FALSE(b.NaytiVopros(Text(long_message)));
  vBot& none = Bot("");
  EXPECT_FALSE(none.NaytiVopros(Text(u8"как дела")));
  std::filesystem::remove(cp1251::ToPath(file));
  EXPECT_FALSE(none.NaytiVopros(Text(u8"как дела")));  // the file gone: nothing to find
  std::filesystem::create_directory(cp1251::ToPath(file));
  EXPECT_FALSE(none.NaytiVopros(Text(u8"как дела")));  // a folder in its place
}

TEST_F(QuestionMatch, TheBotsOwnWritesAreFoundAtOnce) {
  vBot& b = BotOf({u8"как дела", u8"Который час?"});
  EXPECT_EQ(b.NaytiVopros(Text(u8"как дила"))->answers.size(), 1u);
  b.AddVoprosOtvet(Text(u8"как дела"), Text(u8"отлично"));
  EXPECT_EQ(b.NaytiVopros(Text(u8"как дила"))->answers,
            (std::vector<Text>{Text(u8"answer to как дела"), Text(u8"отлично")}));
  b.AddVoprosOtvet(Text(u8"где мой кот"), Text(u8"на крыше"));
  EXPECT_EQ(b.NaytiVopros(Text(u8"где мой кит"))->question, Text(u8"где мой кот"));
  b.EditOtvet(Text(u8"где мой кот"), Text(u8"на крыше"), Text(u8"в саду"));
  EXPECT_EQ(b.NaytiVopros(Text(u8"где мой кит"))->answers, std::vector<Text>{Text(u8"в саду")});
  b.EditVopros(Text(u8"где мой кот"), Text(u8"где моя кошка"));
  EXPECT_EQ(b.NaytiVopros(Text(u8"где моя кошкаа"))->question, Text(u8"где моя кошка"));
  EXPECT_FALSE(b.NaytiVopros(Text(u8"где мой кит")));
  b.DeleteOtvet(Text(u8"как дела"), Text(u8"отлично"));
  b.DeleteVopros(Text(u8"Который час?"));
  EXPECT_FALSE(b.NaytiVopros(Text(u8"который час")));
  // What the index took in is what reading the file afresh gives.
  vBot fresh;
  fresh.base = std::make_unique<vDataForBase>(file);
  for (const char8_t* m : {u8"как дила", u8"где моя кошкаа", u8"который час", u8"где мой кит"}) {
    const auto mine = b.NaytiVopros(Text(m)), theirs = fresh.NaytiVopros(Text(m));
    ASSERT_EQ(mine.has_value(), theirs.has_value()) << reinterpret_cast<const char*>(m);
    if (mine) {
      EXPECT_EQ(mine->answers, theirs->answers);
    }
  }
}

// An entry updated in the index replaces the one of the same key, whatever its case.
TEST(QuestionIndexUpdate, ReplacesTheEntryOfTheSameKey) {
  TestFolder folder;
  const Text file = folder.File("base.ini");
  WriteFileBytes(cp1251::ToPath(file), Content("[4_0]\r\n?Кот=мяу|\r\n?кит=фонтан|\r\n"));
  QuestionIndex index(cp1251::ToPath(file));
  ASSERT_EQ(index.Size(), 2u);
  index.Update(Text(u8"кот"), Text(u8"мур|"));
  const auto found = index.Search(Text(u8"КОТ").view());
  ASSERT_TRUE(found);
  EXPECT_EQ(index.Entry(found->entry).second, Text(u8"мур|"));
  index.Update(Text(u8"КИТ"), Text());
  EXPECT_FALSE(index.Search(Text(u8"кит").view()));
}

// Only a file the base could have written is answered from the index's own version: among
// thousands of keys, one met twice in either case, or a section name met twice, makes it
// irregular wherever the two stand.
TEST(QuestionIndexRegularity, AKeyOrSectionTwiceAmongThousandsIsIrregular) {
  // Keys of six bytes, 1988 a section, in sections 6_0 and 6_1; first and last as given.
  const auto base = [](const std::string& first, const std::string& last, bool sectionTwice) {
    std::string bytes = "[6_0]\r\n?" + first + "=a|\r\n";
    for (int i = 1; i < 3000; ++i) {
      if (i == 1988) bytes += sectionTwice ? "[6_0]\r\n" : "[6_1]\r\n";
      std::string key;
      for (int k = 0, n = i; k < 5; ++k, n /= 26) key += static_cast<char>('a' + n % 26);
      bytes += "?" + key + "=a|\r\n";
    }
    return bytes + "?" + last + "=a|\r\n";
  };
  struct Case {
    const char* first;
    const char* last;
    bool sectionTwice, regular;
  };
  const std::vector<Case> cases = {
      {"Кошка", "Мышка", false, true},
      {"Кошка", "кошка", false, false},  // one key in either case
      {"кошка", "кошка", false, false},
      {"Кошка", "Мышка", true, false},  // a section name twice
  };
  for (const Case& c : cases) {
    TestFolder folder;
    const Text file = folder.File("base.ini");
    WriteFileBytes(cp1251::ToPath(file), base(Content(c.first), Content(c.last), c.sectionTwice));
    QuestionIndex index(cp1251::ToPath(file));
    EXPECT_EQ(index.Size(), 3001u) << c.first << " " << c.last;
    EXPECT_EQ(index.Regular(), c.regular) << c.first << " " << c.last << " " << c.sectionTwice;
  }
}

// In a base too large for every question to be counted, the triples are counted on a sample:
// here every other entry, all of Latin letters, so that the Cyrillic questions between them hold
// only triples the sample never met. Each is found all the same, exactly and with a typo.
TEST(QuestionIndexSample, QuestionsOfTriplesTheSampleMissedAreFound) {
  TestFolder folder;
  const Text file = folder.File("base.ini");
  constexpr int kEntries = 140000, kPerSection = 1988;
  const auto code = [](int i, char first) {
    std::string letters;
    for (int k = 0; k < 4; ++k, i /= 26) letters += static_cast<char>(first + i % 26);
    return letters;
  };
  // Both kinds 13 bytes long, so that they alternate in the sections of one key length.
  const std::string latin = "question ", cyrillic = Content("вопросик ");
  std::string bytes;
  std::vector<std::string> missed;
  for (int i = 0; i < kEntries; ++i) {
    if (i % kPerSection == 0) bytes += "[14_" + std::to_string(i / kPerSection) + "]\r\n";
    const std::string question =
        i % 2 == 0 ? latin + code(i / 2, 'a') : cyrillic + code(i / 2, '\xE0');
    if (i % 2 == 1) missed.push_back(question);
    bytes += "?" + question + "=answer|\r\n";
  }
  WriteFileBytes(cp1251::ToPath(file), bytes);
  QuestionIndex index(cp1251::ToPath(file));
  ASSERT_EQ(index.Size(), static_cast<std::size_t>(kEntries));
  // Among the first 65536 of the Cyrillic ones, which the lists of the triples all share hold.
  for (const std::size_t k : {std::size_t{0}, missed.size() / 2, std::size_t{60000}}) {
    const std::string& question = missed[k];
    std::string typed = question;
    typed.insert(3, 1, typed[3]);  // in the part all share: any other is farther still
    for (const std::string& message : {question, typed}) {
      const auto found = index.Search(message);
      ASSERT_TRUE(found) << k;
      EXPECT_EQ(index.Entry(found->entry).first.str(), question) << k;
    }
  }
}

// Another process writes the base between two lookups: the second sees its change, whatever
// the first had indexed. The processes wait on each other through pipes, never on a clock.
TEST_F(QuestionMatch, AnotherProcesssWriteIsSeenByTheNextLookup) {
  vBot& b = BotOf({u8"как дела"});
  ASSERT_TRUE(b.NaytiVopros(Text(u8"как дила")));
  int go[2], done[2];
  ASSERT_EQ(pipe(go), 0);
  ASSERT_EQ(pipe(done), 0);
  const pid_t child = fork();
  if (child == 0) {
    char c;
    if (read(go[0], &c, 1) != 1) _exit(1);
    vBot other;
    other.base = std::make_unique<vDataForBase>(file);
    other.AddVoprosOtvet(Text(u8"как дела"), Text(u8"от другого"));
    other.AddVoprosOtvet(Text(u8"новый вопрос от другого"), Text(u8"да"));
    other.DeleteVopros(Text(u8"answer"));
    if (write(done[1], "x", 1) != 1) _exit(1);
    if (read(go[0], &c, 1) != 1) _exit(1);
    other.DeleteVopros(Text(u8"как дела"));
    _exit(write(done[1], "x", 1) == 1 ? 0 : 1);
  }
  char c;
  ASSERT_EQ(write(go[1], "x", 1), 1);
  ASSERT_EQ(read(done[0], &c, 1), 1);
  EXPECT_EQ(b.NaytiVopros(Text(u8"как дила"))->answers,
            (std::vector<Text>{Text(u8"answer to как дела"), Text(u8"от другого")}));
  EXPECT_EQ(b.NaytiVopros(Text(u8"новый вопрос от другова"))->answers,
            std::vector<Text>{Text(u8"да")});
  ASSERT_EQ(write(go[1], "x", 1), 1);
  ASSERT_EQ(read(done[0], &c, 1), 1);
  EXPECT_FALSE(b.NaytiVopros(Text(u8"как дила")));
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(status, 0);
}

}  // namespace
