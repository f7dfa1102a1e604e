#include "base/vdataforbase.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/testing/sample_base.h"
#include "base/testing/test_folder.h"
#include "toolkit/errors.h"
#include "toolkit/testing/test_text.h"

using namespace lexomat;

namespace {

// A section of `keys` entries "?kNNNN" (key length 6) with the answers text "a|".
std::string SectionOf(int number, int keys, int first = 0) {
  std::string bytes = "[6_" + std::to_string(number) + "]\r\n";
  for (int i = first; i < first + keys; ++i) {
    char key[16];
    // Four digits are a minimum width, so numbers must stay below 10000 or the key outgrows the
    // length 6 in the header. SectionOf(1, 2, 3) gives [6_1] with ?k0003 and ?k0004.
    std::snprintf(key, sizeof key, "?k%04d", i);
    bytes += std::string(key) + "=a|\r\n";
  }
  return bytes;
}

class StorageTest : public ::testing::Test {
 protected:
  vDataForBase& Base(const std::string& content) {
    // The bytes go to disk before the store is built, since its constructor creates an empty file
    // where none exists. A second call destroys the earlier store, so references to it must not be
    // used afterwards.
    WriteFileBytes(cp1251::ToPath(file), content);
    base = std::make_unique<vDataForBase>(file);
    return *base;
  }

  TestFolder folder;
  Text file = folder.File("123.ini");
  std::unique_ptr<vDataForBase> base;
};

mode_t ModeOf(const Text& name) {
  struct stat info {};
  ::stat(cp1251::ToPath(name).c_str(), &info);
  return info.st_mode & 07777;
}

TEST_F(StorageTest, ANewBaseFileGetsWhatAPlainCreateGivesIt) {
  const struct {
    mode_t umask;
    mode_t mode;
  } masks[] = {{0, 0666}, {022, 0644}, {077, 0600}, {002, 0664}};
  for (const auto& m : masks) {
    SCOPED_TRACE(m.umask);
    const mode_t old = ::umask(m.umask);
    std::filesystem::remove(cp1251::ToPath(file));
    { vDataForBase created(file); }
    EXPECT_EQ(ModeOf(file), m.mode) << "made by the constructor";
    std::filesystem::remove(cp1251::ToPath(file));
    vDataForBase written(folder.File("none/123.ini"));
    std::filesystem::create_directory(folder.path() / "none");
    written.WriteVopros(Text("q"), Text("a"));
    EXPECT_EQ(ModeOf(folder.File("none/123.ini")), m.mode) << "made by the first write";
    std::filesystem::remove_all(folder.path() / "none");
    ::umask(old);
  }
}

TEST_F(StorageTest, ConstructorCreatesAMissingFileEmpty) {
  vDataForBase created(file);
  EXPECT_TRUE(std::filesystem::exists(cp1251::ToPath(file)));
  EXPECT_EQ(FileBytes(cp1251::ToPath(file)), "");
  EXPECT_EQ(created.section, 0);
  EXPECT_EQ(created.razd, Text("|"));
}

TEST_F(StorageTest, AFolderCountsAsExistingAndIsLeftAlone) {
  std::filesystem::create_directory(cp1251::ToPath(file));
  vDataForBase inFolder(file);
  EXPECT_EQ(inFolder.BaseFileExists(file), 1);
  EXPECT_EQ(inFolder.BaseFileExists(folder.File("none")), 0);
  EXPECT_THROW(inFolder.ReadOtvety(T("кот")), EIniFileException);
  EXPECT_THROW(inFolder.WriteVopros(T("кот"), T("мяу")), EIniFileException);
  EXPECT_TRUE(std::filesystem::is_directory(cp1251::ToPath(file)));
}

TEST_F(StorageTest, AnUncreatableFileIsNoErrorUntilTheFirstWrite) {
  const Text nowhere = folder.File("missing/123.ini");
  vDataForBase storage(nowhere);
  EXPECT_EQ(storage.ReadOtvety(Text("x")), Text());
  EXPECT_THROW(storage.WriteVopros(Text("x"), Text("y")), EIniFileException);
}

TEST_F(StorageTest, EmptyBase) {
  vDataForBase& b = Base("");
  EXPECT_EQ(b.LastSection(4), 0);
  EXPECT_EQ(b.ReadOtvety(T("кот")), Text());
  EXPECT_EQ(b.section, -1);
  // The name is built with number 0 before section becomes -1, so after a miss the two fields
  // differ.
  EXPECT_EQ(b.sectionName, Text("4_0"));
  b.WriteVopros(T("кот"), T("мяу"));
  EXPECT_EQ(FileBytes(cp1251::ToPath(file)), T("[4_0]\r\n?кот=мяу|\r\n").str());
  // WriteVopros looks up the last section again, which replaces the -1 left by the failed read.
  EXPECT_EQ(b.section, 0);
}

TEST_F(StorageTest, SampleContent) {
  vDataForBase& b = Base(SampleContent());
  EXPECT_EQ(b.LastSection(10), 3);
  EXPECT_EQ(b.list.size(), 4u);
  EXPECT_EQ(b.ReadOtvety(T("вавававав")), T("два(неправильно)"));
  // Nine letters and "?" make length 10; the look-up starts at number 3 and goes down to 2.
  EXPECT_EQ(b.section, 2);
  EXPECT_EQ(b.sectionName, Text("10_2"));
  EXPECT_EQ(b.ReadOtvety(Text("100")), Text("100|101|102|103|"));
  EXPECT_EQ(b.section, 0);
  EXPECT_EQ(b.ReadOtvety(T("ненайдено")), Text());
  EXPECT_EQ(b.section, -1);
  EXPECT_EQ(b.sectionName, Text("10_0"));  // number 10_0 is missing and reads as no entry
}

TEST_F(StorageTest, LastSectionIsTheLastInFileOrder) {
  vDataForBase& b = Base("[10_1]\r\n[4_3]\r\n[4_1]\r\n");
  EXPECT_EQ(b.LastSection(10), 1);
  // The scan runs from the end of the file and meets 4_1 before 4_3, so the lower number wins.
  EXPECT_EQ(b.LastSection(4), 1);
  EXPECT_EQ(b.LastSection(5), 0);
  EXPECT_EQ(b.section, 0);
}

TEST_F(StorageTest, ReadOtvetyWalksDownToTheSectionThatHoldsTheKeyIgnoringCase) {
  vDataForBase& b = Base(T("[4_0]\r\n?кот=мяу|\r\n[4_1]\r\n?пёс=гав|\r\n[4_2]\r\n?кит=\r\n").str());
  EXPECT_EQ(b.ReadOtvety(T("КОТ")), T("мяу|"));
  EXPECT_EQ(b.section, 0);
  EXPECT_EQ(b.sectionName, Text("4_0"));
  EXPECT_EQ(b.ReadOtvety(T("кит")), Text());  // an empty value reads as no entry
  EXPECT_EQ(b.section, -1);
}

TEST_F(StorageTest, ANegativeLastNumberReadsAsNoEntry) {
  vDataForBase& b = Base(T("[4_0]\r\n?кот=мяу|\r\n[4_-1]\r\n").str());
  EXPECT_EQ(b.ReadOtvety(T("кот")), Text());
  EXPECT_EQ(b.ReadOtvety(T("кот")), Text());  // also right after a walk that found nothing
  // Here -1 is the number in the header [4_-1]; ReadOtvety returns before searching, so the entry
  // in 4_0 stays hidden.
  EXPECT_EQ(b.section, -1);
  EXPECT_EQ(b.otvety, Text());
}

TEST_F(StorageTest, AMalformedSectionNameRaisesTheConversionError) {
  struct Case {
    std::string content;
    std::string message;
  };
  // In the first case the scan meets [abc] before [4_0]; without "_" there is no length to
  // convert, so even a stored key is not reached. In the second, length 4 matches "?abc" and then
  // the number x fails.
  const std::vector<Case> cases = {
      {"[4_0]\r\n?abc=x|\r\n[abc]\r\n", "'' is not a valid integer value"},
      {"[4_0]\r\n[4_x]\r\n", "'x' is not a valid integer value"},
  };
  for (const Case& c : cases) {
    vDataForBase& b = Base(c.content);
    // The unary plus turns both lambdas into function pointers, which gives the list one element
    // type.
    for (auto action : {+[](vDataForBase& s) { s.ReadOtvety(Text("abc")); },
                        +[](vDataForBase& s) { s.WriteVopros(Text("abc"), Text("y")); }}) {
      try {
        action(b);
        ADD_FAILURE() << "no error for " << c.content;
      } catch (const EConvertError& e) {
        EXPECT_EQ(std::string(e.what()), c.message);
      }
      EXPECT_EQ(FileBytes(cp1251::ToPath(file)), c.content);
    }
  }
}

TEST_F(StorageTest, ANewSectionBeginsAfter1988Keys) {
  struct Case {
    int keys;
    Text expectedSection;
  };
  for (const Case& c : {Case{1987, Text("6_1")}, Case{1988, Text("6_2")}}) {
    // Section 1 goes on from k0003, so no key occurs twice. Only the last section counts towards
    // the limit: 1987 keys stay in 6_1 although both sections together hold 1990.
    const std::string content = SectionOf(0, 3) + SectionOf(1, c.keys, 3);
    vDataForBase& b = Base(content);
    b.WriteVopros(Text("new12"), Text("x"));
    EXPECT_EQ(b.sectionName, c.expectedSection) << c.keys;
    // The raised number goes into sectionName only; section keeps what LastSection found, even
    // when 6_2 is written.
    EXPECT_EQ(b.section, 1);
    const std::string bytes = FileBytes(cp1251::ToPath(file));
    if (c.keys == 1987) {
      EXPECT_EQ(bytes, content + "?new12=x|\r\n");
      EXPECT_EQ(b.list.size(), 1987u);
    } else {
      EXPECT_EQ(bytes, content + "[6_2]\r\n?new12=x|\r\n");
      EXPECT_EQ(b.list.size(), 2u);  // the section names, read again
    }
  }
}

TEST_F(StorageTest, WriteVoprosReplacesAKeyOfTheLastSectionInPlace) {
  vDataForBase& b = Base("[4_0]\r\n?abc=1|\r\n?xyz=2|\r\n");
  b.WriteVopros(Text("ABC"), Text("9"));
  // The key matches without regard to case, and the line keeps its stored spelling and place.
  EXPECT_EQ(FileBytes(cp1251::ToPath(file)), "[4_0]\r\n?abc=9|\r\n?xyz=2|\r\n");
}

TEST_F(StorageTest, AppendOtvetWritesIntoTheSectionWhereTheEntryWasFound) {
  vDataForBase& b = Base("[4_0]\r\n?abc=1|\r\n[4_1]\r\n?xyz=2|\r\n");
  // This read sets section to 0, from which AppendOtvet builds the name 4_0 although 4_1 is the
  // last section.
  ASSERT_EQ(b.ReadOtvety(Text("abc")), Text("1|"));
  b.AppendOtvet(Text("abc"), Text("3"));
  EXPECT_EQ(FileBytes(cp1251::ToPath(file)), "[4_0]\r\n?abc=1|3|\r\n[4_1]\r\n?xyz=2|\r\n");
}

TEST_F(StorageTest, AppendOtvetAfterAWalkThatFoundNothingWritesNothing) {
  const std::string content = "[4_0]\r\n?abc=1|\r\n";
  vDataForBase& b = Base(content);
  ASSERT_EQ(b.ReadOtvety(Text("xyz")), Text());
  b.AppendOtvet(Text("xyz"), Text("3"));
  EXPECT_EQ(FileBytes(cp1251::ToPath(file)), content);
}

TEST_F(StorageTest, AppendingToAnUnterminatedTailClosesItFirst) {
  vDataForBase& b = Base(SampleContent());
  ASSERT_FALSE(b.ReadOtvety(T("вавававав")).empty());
  b.AppendOtvet(T("вавававав"), Text("x"));
  EXPECT_EQ(b.ReadOtvety(T("вавававав")), T("два(неправильно)|x|"));
}

TEST_F(StorageTest, RemoveVopros) {
  const std::string content = "[4_0]\r\n?abc=1|\r\n[4_1]\r\n?abc=2|\r\n";
  vDataForBase& b = Base(content);
  EXPECT_EQ(b.RemoveVopros(Text("none")), Text());
  EXPECT_EQ(FileBytes(cp1251::ToPath(file)), content);
  // Both sections hold ?abc, and the search starts at the higher number.
  EXPECT_EQ(b.RemoveVopros(Text("abc")), Text("2|"));
  // Only the entry that the walk finds goes; the header stays.
  EXPECT_EQ(FileBytes(cp1251::ToPath(file)), "[4_0]\r\n?abc=1|\r\n[4_1]\r\n");
  EXPECT_EQ(b.ReadOtvety(Text("abc")), Text("1|"));
}

TEST_F(StorageTest, MakeSectionName) {
  vDataForBase& b = Base("");
  b.section = 7;
  // The "?" comes from the caller here: four characters, the joining text and section 7 give 4-7.
  EXPECT_EQ(b.MakeSectionName(T("?кот"), Text("-")), Text("4-7"));
  EXPECT_EQ(b.sectionName, Text("4-7"));
}

}  // namespace
