// Several processes writing one base at the same moment lose nothing: each holds the base's lock
// from its first read to its last write, so every question and every answer that any of them
// added is in the file afterwards, exactly once. Meanwhile a plain reader, without the lock,
// only ever sees whole files, since every write replaces the file in one rename.
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "base/robustness/base_file_format.h"
#include "base/robustness/child_process.h"
#include "base/testing/file_bytes.h"
#include "base/testing/test_folder.h"
#include "base/vbot.h"
#include "base/vdataforbase.h"
#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "toolkit/cp1251.h"

using namespace lexomat;

namespace fs = std::filesystem;

namespace {

constexpr int kWriters = 6;
constexpr int kWritesEach = 20;

std::string Utf8Question(int writer, int n) {
  return "вопрос " + std::to_string(writer) + "-" + std::to_string(10 + n);
}
std::string Utf8Answer(int writer, int n) {
  return "ответ " + std::to_string(writer) + "-" + std::to_string(10 + n);
}
Text T(const std::string& utf8) {
  return cp1251::FromUtf8(utf8);
}

class ConcurrentWriters : public ::testing::Test {
 protected:
  // Starts the writers together; each runs write(bot, writer, n) for its n and reports the
  // first call that did not give 1.
  void RunWriters(bool (*write)(vBot&, int, int)) {
    StartGate gate;
    std::vector<std::unique_ptr<Child>> writers;
    for (int w = 0; w < kWriters; ++w) {
      writers.push_back(std::make_unique<Child>([&, w]() -> std::string {
        vBot bot;
        bot.base = std::make_unique<vDataForBase>(Text(base_.string()));
        gate.Pass();
        for (int n = 0; n < kWritesEach; ++n) {
          if (!write(bot, w, n)) return "write " + std::to_string(n) + " gave 0";
        }
        return "";
      }));
    }
    gate.Open();
    ReadWhileRunning(writers);
    for (auto& writer : writers) {
      const ChildOutcome outcome = writer->Wait();
      EXPECT_EQ(outcome.status, 0);
      EXPECT_EQ(outcome.output, "");
    }
  }

  // A plain reader racing the writers: every read must be a whole, well-formed base.
  void ReadWhileRunning(const std::vector<std::unique_ptr<Child>>& writers) {
    const auto running = [&] {
      return std::any_of(writers.begin(), writers.end(),
                         [](const auto& w) { return w->Running(); });
    };
    while (running()) {
      const std::string seen = FileBytes(base_);
      ASSERT_EQ(MalformedBaseReason(seen), "") << "a plain read saw a broken file";
      ++reads_;
    }
  }

  TestFolder folder_;
  fs::path base_ = folder_ / "123.ini";
  int reads_ = 0;
};

TEST_F(ConcurrentWriters, DistinctQuestionsAreAllStored) {
  RunWriters([](vBot& bot, int w, int n) {
    return bot.AddVoprosOtvet(T(Utf8Question(w, n)), T(Utf8Answer(w, n))) == 1;
  });

  const std::string bytes = FileBytes(base_);
  ASSERT_EQ(MalformedBaseReason(bytes), "");
  std::vector<std::string> stored;
  for (const BaseEntry& entry : BaseEntries(bytes)) {
    stored.push_back(cp1251::ToUtf8(Text(entry.question)) + "=" +
                     cp1251::ToUtf8(Text(entry.answers)));
  }
  std::vector<std::string> expected;
  for (int w = 0; w < kWriters; ++w) {
    for (int n = 0; n < kWritesEach; ++n) {
      expected.push_back(Utf8Question(w, n) + "=" + Utf8Answer(w, n) + "|");
    }
  }
  EXPECT_THAT(stored, ::testing::UnorderedElementsAreArray(expected));
  std::cout << "[ stats ] " << kWriters << " writers, " << kWriters * kWritesEach << " writes, "
            << reads_ << " plain reads while they ran\n";
}

TEST_F(ConcurrentWriters, DistinctAnswersToOneQuestionAreAllStoredInEachWritersOrder) {
  RunWriters([](vBot& bot, int w, int n) {
    return bot.AddVoprosOtvet(T("общий вопрос"), T(Utf8Answer(w, n))) == 1;
  });

  const std::vector<BaseEntry> entries = BaseEntries(FileBytes(base_));
  ASSERT_EQ(entries.size(), 1u);
  std::vector<std::string> answers;
  for (const std::string& answer : AnswersOf(entries[0].answers)) {
    answers.push_back(cp1251::ToUtf8(Text(answer)));
  }
  for (int w = 0; w < kWriters; ++w) {
    std::vector<std::string> own;
    std::copy_if(answers.begin(), answers.end(), std::back_inserter(own),
                 [&](const auto& a) { return a.starts_with("ответ " + std::to_string(w) + "-"); });
    std::vector<std::string> expected;
    for (int n = 0; n < kWritesEach; ++n) expected.push_back(Utf8Answer(w, n));
    EXPECT_EQ(own, expected) << "writer " << w;
  }
  EXPECT_EQ(answers.size(), static_cast<std::size_t>(kWriters * kWritesEach));
}

}  // namespace
