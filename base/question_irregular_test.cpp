// NaytiVopros on a base file that the base did not write alone: whatever the index found, the
// answers are those that the walk of GetOtvet reads.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/testing/file_bytes.h"
#include "base/testing/test_folder.h"
#include "base/vbot.h"

using namespace lexomat;

namespace {

// A section name twice, apart: the walk reads only the first section of a name, so the entry
// of the second has no answers and is not found.
TEST(QuestionIrregularFile, ASectionRepeatedFurtherOnIsReadAsTheWalkReadsIt) {
  TestFolder folder;
  const Text file = folder.File("123.ini");
  WriteFileBytes(cp1251::ToPath(file),
                 cp1251::FromUtf8(reinterpret_cast<const char*>(
                                      u8"[4_0]\r\n?кот=мяу|\r\n[6_0]\r\n?кошка=мур|\r\n"
                                      u8"[4_0]\r\n?кит=фонтан|\r\n"))
                     .str());
  vBot bot;
  bot.base = std::make_unique<vDataForBase>(file);
  for (const char8_t* message : {u8"кит", u8"кот", u8"кошка"}) {
    const std::vector<Text> answers = bot.VseOtvety(Text(message));
    const auto found = bot.NaytiVopros(Text(message));
    ASSERT_EQ(found.has_value(), !answers.empty()) << reinterpret_cast<const char*>(message);
    if (found) {
      EXPECT_EQ(found->answers, answers) << reinterpret_cast<const char*>(message);
    }
  }
}

}  // namespace
