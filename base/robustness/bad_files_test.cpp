// Files that the base did not write, read and changed by the INI layer without a crash and by its
// rules: other line ends, a byte-order mark, blank and stray lines, entries before the first
// section, repeats, NUL bytes, a 16 MiB line, a header without "]". Every write keeps the lines
// it does not touch byte for byte. Section names that are no numbers make the storage object
// raise the conversion error and write nothing.
#include <filesystem>
#include <string>
#include <vector>

#include "base/ini_file.h"
#include "base/testing/file_bytes.h"
#include "base/testing/test_folder.h"
#include "base/vbot.h"
#include "base/vdataforbase.h"
#include "gtest/gtest.h"
#include "toolkit/cp1251.h"
#include "toolkit/errors.h"

using namespace lexomat;

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

// 16 << 20 is 16,777,216 bytes with neither "=" nor a line end, so it serves both as a huge value
// and, alone, as one huge stray line.
const std::string kBig(16 << 20, 'x');

// One row drives one round: the sections, the keys of a section and one value are read, then one
// key is written. The rows are filled by position, so a field moved here must move in every row.
// Where the key cannot be found, value is "default", the fallback that the test passes.
struct BadFile {
  const char* label;
  std::string content;
  std::vector<std::string> sections;  // ReadSections
  std::string section;                // the section read and written below
  std::vector<std::string> keys;      // ReadSection(section)
  std::string key;
  std::string value;    // ReadString(section, key, "default")
  std::string written;  // the file after WriteString(section, key, "new")
};

// The expected bytes fix the rules of the layer. A rewritten or added line ends with CR LF even in
// an LF file, while its neighbours keep their ends. Names match without regard to case and the
// first match wins: with [a] and then [A], writing j to "A" adds j=new to [a] and leaves j=2 in
// [A]. A rewritten line keeps the key as the file spells it: K=new over k=1 gives k=new.
const std::vector<BadFile>& BadFiles() {
  // The rows with NUL bytes need the s suffix on their literals. Without it the string would be
  // built from a char pointer and end at the first NUL, so "[a\0b]" would shrink to "[a".
  static const std::vector<BadFile> files = {
      {"LF line ends", "[a]\nk=v\nj=w\n", {"a"}, "a", {"k", "j"}, "k", "v", "[a]\nk=new\r\nj=w\n"},
      {"mixed line ends",
       "[a]\r\nk=v\nj=w\r\n",
       {"a"},
       "a",
       {"k", "j"},
       "j",
       "w",
       "[a]\r\nk=v\nj=new\r\n"},
      {"no line end at the end",
       "[a]\r\nk=v",
       {"a"},
       "a",
       {"k"},
       "n",
       "default",
       "[a]\r\nk=v\r\nn=new\r\n"},
      {"a CR inside a line",
       "[a]\r\nk=v\rw\r\n",
       {"a"},
       "a",
       {"k"},
       "k",
       "v\rw",
       "[a]\r\nk=new\r\n"},
      {"a byte-order mark",
       "\xEF\xBB\xBF[a]\r\nk=v\r\n",
       {},
       "a",
       {},
       "k",
       "default",
       "\xEF\xBB\xBF[a]\r\nk=v\r\n[a]\r\nk=new\r\n"},
      {"blank lines",
       "\r\n[a]\r\n\r\nk=v\r\n\r\n[b]\r\n",
       {"a", "b"},
       "a",
       {"k"},
       "n",
       "default",
       "\r\n[a]\r\n\r\nk=v\r\n\r\nn=new\r\n[b]\r\n"},
      {"lines without =",
       "[a]\r\njunk\r\nk=v\r\n",
       {"a"},
       "a",
       {"k"},
       "junk",
       "default",
       "[a]\r\njunk\r\nk=v\r\njunk=new\r\n"},
      {"entries before the first section",
       "k=v\r\n[a]\r\n",
       {"a"},
       "a",
       {},
       "k",
       "default",
       "k=v\r\n[a]\r\nk=new\r\n"},
      {"repeated sections",
       "[a]\r\nk=1\r\n[A]\r\nj=2\r\n",
       {"a", "A"},
       "A",
       {"k"},
       "j",
       "default",
       "[a]\r\nk=1\r\nj=new\r\n[A]\r\nj=2\r\n"},
      {"repeated keys",
       "[a]\r\nk=1\r\nK=2\r\n",
       {"a"},
       "a",
       {"k", "K"},
       "K",
       "1",
       "[a]\r\nk=new\r\nK=2\r\n"},
      {"blanks are part of names",
       "[ a ]\r\n k = v \r\n",
       {" a "},
       " a ",
       {" k "},
       " k ",
       " v ",
       "[ a ]\r\n k =new\r\n"},
      {"NUL bytes",
       "[a\0b]\r\nk\0=v\0w\r\n"s,
       {"a\0b"s},
       "a\0b"s,
       {"k\0"s},
       "k\0"s,
       "v\0w"s,
       "[a\0b]\r\nk\0=new\r\n"s},
      {"a header without ]",
       "[a\r\nk=v\r\n",
       {},
       "a",
       {},
       "k",
       "default",
       "[a\r\nk=v\r\n[a]\r\nk=new\r\n"},
      {"text after ]", "[a]x]\r\nk=v\r\n", {"a"}, "a", {"k"}, "k", "v", "[a]x]\r\nk=new\r\n"},
      {"a 16 MiB line",
       "[a]\r\nbig=" + kBig + "\r\nk=v\r\n",
       {"a"},
       "a",
       {"big", "k"},
       "big",
       kBig,
       "[a]\r\nbig=new\r\nk=v\r\n"},
      {"a 16 MiB line kept by a write",
       "[a]\r\nbig=" + kBig + "\r\nk=v\r\n",
       {"a"},
       "a",
       {"big", "k"},
       "k",
       "v",
       "[a]\r\nbig=" + kBig + "\r\nk=new\r\n"},
      {"a 16 MiB line without line end",
       kBig,
       {},
       "a",
       {},
       "k",
       "default",
       kBig + "\r\n[a]\r\nk=new\r\n"},
  };
  return files;
}

std::vector<std::string> Strings(const std::vector<Text>& texts) {
  std::vector<std::string> out;
  for (const Text& t : texts) out.push_back(t.str());
  return out;
}

TEST(BadFiles, AreReadAndWrittenByTheRulesKeepingUntouchedLines) {
  TestFolder folder;
  const fs::path path = folder / "bad.ini";
  for (const BadFile& file : BadFiles()) {
    SCOPED_TRACE(file.label);
    WriteFileBytes(path, file.content);
    IniFile ini(Text(path.string()));
    std::vector<Text> list;
    ini.ReadSections(list);
    EXPECT_EQ(Strings(list), file.sections);
    // The list still holds the section names here, so the next check also proves that ReadSection
    // replaces the content of the list and does not append to it.
    ini.ReadSection(Text(file.section), list);
    EXPECT_EQ(Strings(list), file.keys);
    EXPECT_EQ(ini.ReadString(Text(file.section), Text(file.key), Text("default")).str(),
              file.value);
    EXPECT_EQ(FileBytes(path), file.content) << "a read changed the file";

    ini.WriteString(Text(file.section), Text(file.key), Text("new"));
    // Compared inside EXPECT_TRUE, since EXPECT_EQ would print both files on a failure, over 16
    // MiB each in some rows.
    EXPECT_TRUE(FileBytes(path) == file.written) << "the written file differs";
  }
}

TEST(BadFiles, DeletingAKeyKeepsEveryOtherLine) {
  TestFolder folder;
  const fs::path path = folder / "bad.ini";
  WriteFileBytes(path, "x=1\n[a]\njunk\r\nk=1\nK=2\r\n\r\n[A]\nk=3");
  IniFile ini(Text(path.string()));
  // "A" and "K" differ in case from the first section and its first key, yet they select k=1
  // there. K=2 in the same section and k=3 in [A] stay, so one call removes one line.
  ini.DeleteKey(Text("A"), Text("K"));
  EXPECT_EQ(FileBytes(path), "x=1\n[a]\njunk\r\nK=2\r\n\r\n[A]\nk=3");
  // A section that does not exist and a line without "=" are nothing to delete: both calls return
  // without raising and leave the bytes as they were.
  ini.DeleteKey(Text("b"), Text("k"));
  ini.DeleteKey(Text("a"), Text("junk"));
  EXPECT_EQ(FileBytes(path), "x=1\n[a]\njunk\r\nK=2\r\n\r\n[A]\nk=3");
}

// Each row would make a line that reads back as something else. "x\ny" would break into two lines,
// and the key "k=" would give "k==v", which cannot be told from key k with value "=v". A lone CR
// is accepted when read inside a value but refused when written.
TEST(BadFiles, EntriesThatTheFileCannotHoldAreRefusedAndNothingIsWritten) {
  TestFolder folder;
  const fs::path path = folder / "bad.ini";
  const std::string content = "[a]\nk=v";
  WriteFileBytes(path, content);
  IniFile ini(Text(path.string()));
  const std::string unable = "Unable to write to " + path.string();
  const struct {
    const char *section, *key, *value;
  } refused[] = {
      {"a", "k", "x\ry"},
      {"a", "k", "x\ny"},
      {"a", "k=", "v"},
      {"a\n", "k", "v"},
      {"a", "k\r", "v"},
      {"a", "[b]", "v"},
      // The line "[k=v]" would read back as a header: the value lost and a section made.
      {"a", "[k", "v]"},
  };
  for (const auto& r : refused) {
    EXPECT_EQ(IniFailure([&] { ini.WriteString(Text(r.section), Text(r.key), Text(r.value)); }),
              unable)
        << r.section << "/" << r.key << "=" << r.value;
  }
  // One comparison after the loop covers all the rows, as a change made by an earlier one would
  // still show here.
  EXPECT_EQ(FileBytes(path), content);
}

// Section names that are no "<length>_<number>", as a hand-edited file may hold them.
struct BadName {
  const char* content;
  const char* message;  // of the conversion error, or "" when the question reads as missing
};

// The rows fit only a search that runs from the last section to the first. [x_1] after the
// matching [4_0] raises the error, while [abc] before it is not reached. The length 4 counts the
// "?" and the three cp1251 bytes of the question, so the number of [4_x] is read and that of [5_y]
// is not.
TEST(BadFiles, SectionNamesThatAreNoNumbersRaiseTheConversionErrorAndWriteNothing) {
  const BadName names[] = {
      {"[abc]\r\n", "'' is not a valid integer value"},
      {"[4_0]\r\n?\xEA\xEE\xF2=a|\r\n[x_1]\r\n", "'x' is not a valid integer value"},
      {"[4_x]\r\n", "'x' is not a valid integer value"},
      {"[4_1_2]\r\n", "'1_2' is not a valid integer value"},
      {"[abc]\r\n[4_0]\r\n?\xEA\xEE\xF2=a|\r\n", ""},  // met only after the match
      {"[5_y]\r\n", ""},                               // another length: its number is not read
  };
  TestFolder folder;
  const fs::path path = folder / "123.ini";
  const Text cat = cp1251::FromUtf8("кот");
  for (const BadName& name : names) {
    SCOPED_TRACE(name.content);
    WriteFileBytes(path, name.content);
    vBot bot;
    bot.base = std::make_unique<vDataForBase>(Text(path.string()));
    // The three operations share one file. In the rows with a message each starts from the same
    // bytes, since the one before wrote nothing; in the others each works on what the previous one
    // left.
    for (int operation = 0; operation < 3; ++operation) {
      try {
        if (operation == 0) bot.base->ReadOtvety(cat);
        if (operation == 1) bot.base->WriteVopros(cat, Text("b"));
        if (operation == 2) bot.AddVoprosOtvet(cat, Text("c"));
        if (*name.message) ADD_FAILURE() << "no conversion error in operation " << operation;
      } catch (const EConvertError& e) {
        // Rows with an empty message come here only if an error was raised after all, and its text
        // then fails the comparison with "".
        EXPECT_EQ(e.Message().str(), name.message) << "operation " << operation;
      }
      if (*name.message) {
        EXPECT_EQ(FileBytes(path), name.content);
      }
    }
  }
}

}  // namespace
