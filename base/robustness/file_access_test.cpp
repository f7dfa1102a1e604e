// How often each operation reads and replaces the base file, seen from outside: every bot
// operation, and every storage operation called on its own, opens the file once to read it and
// puts the new content in place by one rename when it changed something, never writing the file
// in place; refused input touches the file not at all. The lock file beside it is opened by
// every operation that may write and never replaced; a writer's note in it is gone once the write
// is done; reads leave it alone.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "base/robustness/folder_watch.h"
#include "base/testing/file_bytes.h"
#include "base/testing/test_folder.h"
#include "base/vbot.h"
#include "base/vdataforbase.h"
#include "gtest/gtest.h"
#include "toolkit/cp1251.h"

using namespace lexomat;

namespace fs = std::filesystem;

namespace {

Text T(const char* utf8) {
  return cp1251::FromUtf8(utf8);
}

struct Access {
  const char* operation;
  std::function<void(vBot&)> run;
  int reads;
  int replacements;
};

TEST(FileAccess, EachOperationReadsOnceAndReplacesAtMostOnce) {
  const Access accesses[] = {
      {"AddVoprosOtvet new answer", [](vBot& b) { b.AddVoprosOtvet(T("кот"), T("мур")); }, 1, 1},
      {"AddVoprosOtvet held answer", [](vBot& b) { b.AddVoprosOtvet(T("кот"), T("мяу")); }, 1, 0},
      {"AddVoprosOtvet new question", [](vBot& b) { b.AddVoprosOtvet(T("кит"), T("а")); }, 1, 1},
      {"AddVoprosOtvet refused", [](vBot& b) { b.AddVoprosOtvet(T("a=b"), T("x")); }, 0, 0},
      {"GetOtvet", [](vBot& b) { b.GetOtvet(T("кот")); }, 1, 0},
      {"EditVopros", [](vBot& b) { b.EditVopros(T("кот"), T("кит")); }, 1, 1},
      {"EditVopros onto a held question", [](vBot& b) { b.EditVopros(T("кот"), T("пёс")); }, 1, 1},
      {"EditVopros to itself", [](vBot& b) { b.EditVopros(T("кот"), T("кот")); }, 0, 0},
      {"EditOtvet", [](vBot& b) { b.EditOtvet(T("кот"), T("мяу"), T("мур")); }, 1, 1},
      {"EditOtvet missing answer", [](vBot& b) { b.EditOtvet(T("кот"), T("не"), T("мур")); }, 1, 0},
      {"DeleteOtvet only answer", [](vBot& b) { b.DeleteOtvet(T("кот"), T("мяу")); }, 1, 1},
      {"DeleteOtvet one of two", [](vBot& b) { b.DeleteOtvet(T("пёс"), T("гав")); }, 1, 1},
      {"DeleteVopros", [](vBot& b) { b.DeleteVopros(T("пёс")); }, 1, 1},
      {"DeleteVopros missing", [](vBot& b) { b.DeleteVopros(T("нет")); }, 1, 0},
      {"ReadOtvety", [](vBot& b) { b.base->ReadOtvety(T("кот")); }, 1, 0},
      {"LastSection", [](vBot& b) { b.base->LastSection(4); }, 1, 0},
      {"WriteVopros", [](vBot& b) { b.base->WriteVopros(T("кит"), T("а")); }, 1, 1},
      {"RemoveVopros", [](vBot& b) { b.base->RemoveVopros(T("кот")); }, 1, 1},
  };
  TestFolder folder;
  const fs::path base = folder / "123.ini";
  // ?кот=мяу| in 4_0, ?пёс=гав|ы| in 4_1.
  const std::string sample =
      "[4_0]\r\n?\xEA\xEE\xF2=\xEC\xFF\xF3|\r\n[4_1]\r\n?\xEF\xB8\xF1=\xE3\xE0\xE2|\xFB|\r\n";
  for (const Access& access : accesses) {
    SCOPED_TRACE(access.operation);
    WriteFileBytes(base, sample);
    vBot bot;
    bot.base = std::make_unique<vDataForBase>(Text(base.string()));
    FolderWatch watch(folder.path(), "123.ini");
    access.run(bot);
    const FileEvents events = watch.Take();
    EXPECT_EQ(events.opens, access.reads) << "reads";
    EXPECT_EQ(events.renamedOnto, access.replacements) << "replacements";
    EXPECT_EQ(events.writesInPlace, 0) << "the base file was written in place";
  }
}

TEST(FileAccess, TheLockFileIsMadeOnceNeverReplacedAndEmptyBetweenWrites) {
  TestFolder folder;
  vBot bot;
  bot.base = std::make_unique<vDataForBase>(Text((folder / "123.ini").string()));
  ASSERT_EQ(bot.AddVoprosOtvet(T("кот"), T("мяу")), 1);
  ASSERT_TRUE(fs::is_regular_file(folder / "123.ini.lock"));
  FolderWatch watch(folder.path(), "123.ini.lock");
  ASSERT_EQ(bot.AddVoprosOtvet(T("кот"), T("мур")), 1);
  ASSERT_EQ(bot.DeleteVopros(T("кот")), 1);
  bot.GetOtvet(T("кот"));
  bot.base->ReadOtvety(T("кот"));
  const FileEvents events = watch.Take();
  EXPECT_EQ(events.opens, 2);
  EXPECT_EQ(events.renamedOnto, 0);
  EXPECT_EQ(FileBytes(folder / "123.ini.lock"), "");
}

}  // namespace
