// NaytiVopros finds every question within two typos of a message, however common the pieces of
// it that the typos left alone: the letters a message changed may hold exactly the rarest pieces
// (triples of neighbouring characters) of the stored question, and a letter replaced by its key's
// neighbour costs half a typo while it changes as many pieces as a whole one.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/testing/test_folder.h"
#include "base/vbot.h"
#include "toolkit/question_form.h"

using namespace lexomat;

namespace {

struct Case {
  const char8_t* question;
  const char8_t* message;
  double distance;
  // Stored beside the question: together they hold every piece of it that the message kept, so
  // that the pieces the message changed are the question's rarest; none is close to the message.
  const char8_t* other;
};

// Each message replaces letters by their keys' neighbours, far enough apart that each changes
// three pieces of its own.
const Case kCases[] = {
    // Three one-letter words allow ¾ of a typo: ж → э changes the three pieces of the last.
    {u8"ш ы ж", u8"ш ы э", 0.5, u8"ш ы й"},
    // Five letters allow 1¼: б → ю and д → ж change six of the seven pieces.
    {u8"абвг д", u8"аювг ж", 1, u8"вг й"},
    // Sixteen letters allow four: four neighbours, two typos, change twelve of the seventeen.
    {u8"абвгдежзиклмнопр", u8"аювгднжзиулмнлпр", 2, u8"а вгд жзи лмн пр"},
};

class QuestionReach : public ::testing::Test {
 protected:
  vBot& Bot() {
    bot = std::make_unique<vBot>();
    bot->base = std::make_unique<vDataForBase>(file);
    return *bot;
  }
  void Add(const char8_t* question) {
    bot->AddVoprosOtvet(Text(question), Text(u8"answer to ") + Text(question));
  }

  TestFolder folder;
  Text file = folder.File("123.ini");
  std::unique_ptr<vBot> bot;
};

std::string Label(const Case& c) {
  return reinterpret_cast<const char*>(c.message);
}

TEST(QuestionReachCases, EveryCaseIsAsFarAsItSays) {
  for (const Case& c : kCases) {
    const std::string question = question_form::Folded(Text(c.question).view());
    const std::string message = question_form::Folded(Text(c.message).view());
    EXPECT_EQ(question_form::TypoDistance(question, message, 16), c.distance) << Label(c);
    EXPECT_LE(c.distance, question_form::Allowance(question)) << Label(c);
    const std::string other = question_form::Folded(Text(c.other).view());
    EXPECT_GT(question_form::TypoDistance(other, message, 16), question_form::Allowance(other));
  }
}

TEST_F(QuestionReach, AQuestionIsFoundWhenTheTyposChangedItsRarestPieces) {
  for (const Case& c : kCases) {
    Bot();
    Add(c.other);
    Add(c.question);
    const auto found = bot->NaytiVopros(Text(c.message));
    ASSERT_TRUE(found) << Label(c);
    EXPECT_EQ(found->question, Text(c.question)) << Label(c);
  }
}

// The same for a question that the bot adds after its index was made.
TEST_F(QuestionReach, AQuestionAddedToTheIndexIsFoundSo) {
  for (const Case& c : kCases) {
    Bot();
    Add(c.other);
    ASSERT_FALSE(bot->NaytiVopros(Text(c.message))) << Label(c);
    Add(c.question);
    const auto found = bot->NaytiVopros(Text(c.message));
    ASSERT_TRUE(found) << Label(c);
    EXPECT_EQ(found->question, Text(c.question)) << Label(c);
  }
}

}  // namespace
