#include "base/ini_document.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "fuzz/straight_ini.h"
#include "toolkit/testing/test_text.h"

using namespace lexomat;

namespace {

std::string S(std::string_view utf8) {
  return T(utf8).str();
}

std::vector<std::string> Names(const IniDocument& doc) {
  std::vector<std::string> names;
  for (auto name : doc.SectionNames()) names.emplace_back(name);
  return names;
}

std::optional<std::string> ValueOf(const IniDocument& doc, std::string_view section,
                                   std::string_view key) {
  const auto value = doc.Value(section, key);
  if (!value) return std::nullopt;
  return std::string(*value);
}

TEST(IniDocument, GivesBackUnchangedContentByteForByte) {
  const std::vector<std::string> contents = {
      "",
      "[a]\r\nk=v\r\n",
      "[a]\nk=v\n",                  // LF only
      "[a]\r\nk=v",                  // last line without line end
      "[a]\r\nk=v\r",                // a CR without LF belongs to the line
      "\xEF\xBB\xBF[a]\r\nk=v\r\n",  // BOM kept as bytes
      "junk\r\n[a]\r\n\r\n;note\n k = v \r\n",
      "\r\n\n\r\r\n",
  };
  for (const std::string& content : contents) {
    EXPECT_EQ(IniDocument(content).Bytes(), content) << content;
  }
}

TEST(IniDocument, ListsHeaderNamesInFileOrderWithRepeats) {
  struct Case {
    std::string content;
    std::vector<std::string> names;
  };
  const std::vector<Case> cases = {
      {"[a]\r\n[b]\r\n[a]\r\n", {"a", "b", "a"}},
      {"[a]b]\r\n[]\r\n", {"a", ""}},         // up to the first "]"; an empty name counts
      {"[abc\r\n x[y]\r\n[ s ]\n", {" s "}},  // no "]", not at the line start; blanks kept
      {"\xEF\xBB\xBF[a]\r\n[b]", {"b"}},      // a BOM hides the first header
      {"[a]\r[b]\r\n", {"a"}},                // a lone CR is no line end
  };
  for (const Case& c : cases) EXPECT_EQ(Names(IniDocument(c.content)), c.names) << c.content;
}

TEST(IniDocument, ReadsKeysAndValuesWithoutTrimmingAndIgnoringCase) {
  const IniDocument doc(
      S("k=prologue\r\n[Кот]\r\n k = v \r\n?А=1=2\r\nno entry\r\n?а=second\r\n"
        "[кот]\r\nother=x\r\n"));
  EXPECT_EQ(ValueOf(doc, S("КОТ"), " k "), " v ");
  EXPECT_EQ(ValueOf(doc, S("кот"), S("?а")), "1=2");  // first "=" ends the key; first key wins
  EXPECT_EQ(ValueOf(doc, S("кот"), "other"), std::nullopt);  // only the first section of a name
  EXPECT_EQ(ValueOf(doc, S("кот"), "k"), std::nullopt);
  EXPECT_EQ(ValueOf(doc, "", "k"), std::nullopt);  // lines before any header are no entries
  EXPECT_EQ(ValueOf(doc, "dog", "k"), std::nullopt);
  const auto keys = doc.Keys(S("КоТ"));
  EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.end()),
            (std::vector<std::string>{" k ", S("?А"), S("?а")}));
  EXPECT_TRUE(doc.Keys("dog").empty());
}

TEST(IniDocument, WritesInPlaceAndKeepsEveryOtherByte) {
  struct Case {
    std::string content, section, key, value, expected;
  };
  const std::vector<Case> cases = {
      // Replaced in place with the file's spelling of the key; the line gets CR LF.
      {"[s]\nA=1\nb=2\n", "S", "a", "9", "[s]\nA=9\r\nb=2\n"},
      // Added as the section's last line, before the next section.
      {"[s]\r\na=1\r\n;x\r\n[t]\r\n", "s", "c", "3", "[s]\r\na=1\r\n;x\r\nc=3\r\n[t]\r\n"},
      // A last line without line end is closed before a line is added behind it.
      {"[s]\r\na=1", "s", "c", "3", "[s]\r\na=1\r\nc=3\r\n"},
      {"[s]\r\na=1", "t", "c", "3", "[s]\r\na=1\r\n[t]\r\nc=3\r\n"},
      {"", "4_0", S("?кот"), S("мяу|"), S("[4_0]\r\n?кот=мяу|\r\n")},
      // The first of two sections of one name, the first of two lines of one key.
      {"[s]\r\na=1\r\na=2\r\n[S]\r\na=3\r\n", "s", "a", "9", "[s]\r\na=9\r\na=2\r\n[S]\r\na=3\r\n"},
      // Lines before the first header are not the section of an empty name.
      {"a=1\r\n", "", "a", "2", "a=1\r\n[]\r\na=2\r\n"},
  };
  for (const Case& c : cases) {
    IniDocument doc(c.content);
    EXPECT_TRUE(doc.Write(c.section, c.key, c.value)) << c.content;
    EXPECT_EQ(doc.Bytes(), c.expected) << c.content;
  }
}

TEST(IniDocument, WritingTheHeldValueChangesNothing) {
  IniDocument doc("[s]\na=1");
  EXPECT_FALSE(doc.Write("S", "A", "1"));
  EXPECT_EQ(doc.Bytes(), "[s]\na=1");
}

TEST(IniDocument, AddedSectionIsFoundByLaterCalls) {
  IniDocument doc("");
  doc.Write("s", "a", "1");
  doc.Write("S", "b", "2");
  EXPECT_EQ(doc.Bytes(), "[s]\r\na=1\r\nb=2\r\n");
  EXPECT_EQ(ValueOf(doc, "s", "B"), "2");
}

TEST(IniDocument, DeletesTheFirstLineOfAKeyAndKeepsTheHeader) {
  IniDocument doc("[s]\r\na=1\r\nA=2\r\n[t]\r\na=3\r\n");
  EXPECT_TRUE(doc.Delete("S", "a"));
  EXPECT_EQ(doc.Bytes(), "[s]\r\nA=2\r\n[t]\r\na=3\r\n");
  EXPECT_TRUE(doc.Delete("s", "a"));
  EXPECT_EQ(doc.Bytes(), "[s]\r\n[t]\r\na=3\r\n");
  EXPECT_FALSE(doc.Delete("s", "a"));
  EXPECT_FALSE(doc.Delete("u", "a"));
  EXPECT_EQ(doc.Bytes(), "[s]\r\n[t]\r\na=3\r\n");
}

// What reading prefix + n by name for n = highest … 0 finds, the walk the one pass replaces.
std::optional<std::pair<std::int32_t, std::string>> WalkByName(const IniDocument& doc,
                                                               std::string_view prefix,
                                                               std::int32_t highest,
                                                               std::string_view key) {
  for (std::int32_t n = highest; n >= 0; --n) {
    const auto value = doc.Value(std::string(prefix) + std::to_string(n), key);
    if (value && !value->empty()) return std::make_pair(n, std::string(*value));
  }
  return std::nullopt;
}

TEST(IniDocument, NumberedLookupFindsWhatTheWalkByNameFinds) {
  const std::vector<std::string> contents = {
      "",
      "[4_0]\r\n?k=a|\r\n[4_1]\r\n[4_2]\r\n?x=1|\r\n",
      "[4_1]\r\n?k=one|\r\n[4_01]\r\n?k=lead|\r\n[4_2]\r\n?k=\r\n",     // "01" is no name of 1
      "[4_1]\r\n?x=1\r\n[4_1]\r\n?k=second|\r\n[4_0]\r\n?K=zero|\r\n",  // only the first "4_1"
      "[4_5]\r\n?k=five|\r\n[4_3]\r\n?k=three|\r\n[14_4]\r\n?k=no|\r\n[4_-1]\r\n?k=neg|\r\n",
      "[4_9999999999]\r\n?k=big|\r\n[4_ 1]\r\n?k=blank|\r\n[4_]\r\n?k=none|\r\n",
  };
  for (const std::string& content : contents) {
    const IniDocument doc(content);
    for (std::int32_t highest : {0, 1, 2, 4, 5, 9}) {
      const auto found = doc.HighestNonEmptyValue("4_", highest, "?k");
      const auto expected = WalkByName(doc, "4_", highest, "?k");
      ASSERT_EQ(found.has_value(), expected.has_value()) << content << " highest " << highest;
      if (!found) continue;
      EXPECT_EQ(found->number, expected->first) << content << " highest " << highest;
      EXPECT_EQ(found->value, expected->second) << content << " highest " << highest;
    }
  }
}

// Generated documents against the straightforward one, call by call: sections of one name in
// other cases and numbered ones, keys that differ only in case or are prefixes of others, "=" in
// values, lines ended by CR alone or by nothing at the end, lines neither header nor entry.
class GeneratedDocument {
 public:
  explicit GeneratedDocument(std::uint32_t seed) : random_(seed) {}

  std::size_t Below(std::size_t n) { return static_cast<std::size_t>(random_() % n); }

  std::string Pick(const std::vector<std::string>& from) { return from[Below(from.size())]; }

  std::string Section() { return Pick({"s", "S", "4_0", "4_1", "4_2", "4_01", "t"}); }
  std::string Key() { return Pick({"?k", "?K", "?kk", "?", "k", "?k\r", "?\xC0", "?\xE0"}); }
  std::string Value() { return Pick({"", "a|", "a=b|", "v", "=", "x|y|"}); }

  std::string Content() {
    std::string bytes;
    for (std::size_t lines = Below(40); lines > 0; --lines) {
      switch (Below(5)) {
        case 0:
          bytes += "[" + Section() + "]";
          break;
        case 1:
          bytes += Pick({"no entry", "", "[open", ";k=1", "[?k=1"});
          break;
        default:
          bytes += Key() + "=" + Value();
      }
      bytes += Pick({"\r\n", "\r\n", "\n", "\r"});
    }
    if (Below(2) == 0 && !bytes.empty()) bytes.pop_back();
    return bytes;
  }

 private:
  std::mt19937 random_;
};

std::vector<std::string> Strings(const std::vector<std::string_view>& views) {
  return std::vector<std::string>(views.begin(), views.end());
}

TEST(IniDocument, AgreesWithTheStraightDocumentOnGeneratedContent) {
  GeneratedDocument generated(20261222);
  for (int round = 0; round < 2000; ++round) {
    const std::string content = generated.Content();
    // Every other document is parsed with a key whose lines the parse finds at once.
    IniDocument doc =
        round % 2 == 0 ? IniDocument(content) : IniDocument(ByteBuffer(content), generated.Key());
    straight::Ini model(content);
    for (int step = 0; step < 12; ++step) {
      const std::string section = generated.Section(), key = generated.Key();
      const std::string where = content + " | " + section + " / " + key;
      switch (generated.Below(4)) {
        case 0:
          ASSERT_EQ(ValueOf(doc, section, key), model.Value(section, key)) << where;
          ASSERT_EQ(Strings(doc.Keys(section)), model.Keys(section)) << where;
          break;
        case 1: {
          const auto found = doc.HighestNonEmptyValue("4_", 2, key);
          std::optional<std::pair<std::int32_t, std::string>> expected;
          for (std::int32_t n = 2; n >= 0 && !expected; --n) {
            const auto value = model.Value("4_" + std::to_string(n), key);
            if (value && !value->empty()) expected.emplace(n, *value);
          }
          ASSERT_EQ(found.has_value(), expected.has_value()) << where;
          if (found) {
            ASSERT_EQ(std::make_pair(found->number, std::string(found->value)), *expected);
          }
          break;
        }
        case 2: {
          const std::string value = generated.Value();
          if (straight::Ini::Unstorable(section, key, value)) break;
          ASSERT_EQ(doc.Write(section, key, value), model.Write(section, key, value)) << where;
          break;
        }
        default:
          ASSERT_EQ(doc.Delete(section, key), model.Delete(section, key)) << where;
      }
      ASSERT_EQ(doc.Bytes(), model.Bytes()) << where;
      ASSERT_EQ(Strings(doc.SectionNames()), model.Sections()) << where;
    }
  }
}

// The runs of whole lines that a reading in chunks might give: split after random LFs.
std::vector<std::string> RunsOfLines(const std::string& content, GeneratedDocument& generated) {
  std::vector<std::string> runs(1);
  for (char c : content) {
    runs.back() += c;
    if (c == '\n' && generated.Below(3) == 0) runs.emplace_back();
  }
  return runs;
}

TEST(IniSkim, KeepsWhatTheNamesAndTheKeysValuesNeedWhereverTheRunsSplit) {
  GeneratedDocument generated(20261223);
  for (int round = 0; round < 2000; ++round) {
    const std::string content = generated.Content();
    const bool withKey = round % 4 != 0;  // else the header lines only
    const std::string key = generated.Key();
    IniSkim skim(withKey ? std::optional<std::string_view>(key) : std::nullopt);
    for (const std::string& run : RunsOfLines(content, generated)) skim.Add(run);
    const std::string kept(skim.Kept());
    const IniDocument doc = withKey ? IniDocument(ByteBuffer(kept), key) : IniDocument(kept);
    const IniDocument whole(content);
    ASSERT_EQ(Names(doc), Names(whole)) << content;
    EXPECT_LE(kept.size(), content.size() + whole.SectionNames().size() + 1);
    if (!withKey) continue;
    for (const std::string section : {"s", "S", "4_0", "4_1", "4_2", "4_01", "t"}) {
      ASSERT_EQ(ValueOf(doc, section, key), ValueOf(whole, section, key))
          << content << " | " << section << " / " << key;
    }
    const auto skimmed = doc.HighestNonEmptyValue("4_", 2, key);
    const auto read = whole.HighestNonEmptyValue("4_", 2, key);
    ASSERT_EQ(skimmed.has_value(), read.has_value()) << content << " / " << key;
    if (read) {
      ASSERT_EQ(skimmed->number, read->number) << content << " / " << key;
      ASSERT_EQ(skimmed->value, read->value) << content << " / " << key;
    }
  }
}

TEST(IniSkim, KeepsOnlyHeadersAndTheFirstLineOfTheKeyInEachSection) {
  IniSkim skim(std::string_view("?k"));
  skim.Add("before=1\r\n?k=0\r\n[4_0]\r\n?a=1\r\n?K=2\r\n?k=3\r\n");
  skim.Add("[4_1]\r\n?b=4\r\n[4_2]\n?k=5");
  EXPECT_EQ(skim.Kept(), "[4_0]\r\n?K=2\r\n[4_1]\r\n[4_2]\n?k=5");
}

}  // namespace
