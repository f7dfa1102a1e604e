// How Texts, truth results and the library's exceptions meet the standard library: streams,
// ordered and unordered containers, std::exception.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <type_traits>
#include <unordered_set>

#include "toolkit/errors.h"
#include "toolkit/text.h"
#include "toolkit/vtext.h"

using namespace lexomat;

template <class T>
std::string Printed(const T& value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

TEST(TruthResults, PrintAsZeroOrOneAndStayOneByte) {
  vText v;
  EXPECT_EQ(Printed(v.Sravnit(u8"да", u8"ДА", 1)), "1");
  EXPECT_EQ(Printed(v.Sravnit(u8"да", u8"нет", 0)), "0");
  EXPECT_EQ(Printed(v.NaEnglishe(Text("abc"))), "1");
  // Still the byte they were: it compares, adds and tests as before.
  const TruthResult yes = v.NaRuss(u8"привет");
  const Truth byte = yes;
  EXPECT_EQ(byte, 1);
  EXPECT_EQ(yes + yes, 2);
  EXPECT_TRUE(yes);
  EXPECT_FALSE(v.NaRuss(Text("hello")));
  static_assert(sizeof(TruthResult) == 1 && std::is_trivially_copyable_v<TruthResult>);
}

TEST(Texts, PrintTheirUtf8Form) {
  EXPECT_EQ(Printed(Text(u8"привет, Ёж!")), "привет, Ёж!");
  EXPECT_EQ(Printed(Text()), "");
  EXPECT_EQ(Printed(Text(std::string_view("a\0b", 3))), std::string("a\0b", 3));
}

TEST(Texts, OrderByteByByteAsUnsignedValues) {
  // Windows-1251's code order: ASCII first, then Ё (0xA8) before А (0xC0), я (0xFF) last, ё
  // (0xB8) between Ё and А; a text before every longer text it begins.
  const std::map<Text, int> ordered = {{u8"я", 0},     {u8"ё", 0},      {u8"А", 0}, {u8"Ё", 0},
                                       {Text("z"), 0}, {Text("zz"), 0}, {Text(), 0}};
  std::string order;
  for (const auto& [text, unused] : ordered) order += Printed(text) + ",";
  EXPECT_EQ(order, ",z,zz,Ё,ё,А,я,");
  EXPECT_LT(Text("a"), Text("b"));
  EXPECT_GT(Text(u8"б"), Text(u8"а"));
  EXPECT_EQ(Text("ab") <=> Text("ab"), std::strong_ordering::equal);
}

TEST(Texts, HashByTheirBytes) {
  const std::unordered_set<Text> set = {u8"привет", u8"пока", Text("ghbdtn"), u8"привет"};
  EXPECT_EQ(set.size(), 3u);
  EXPECT_TRUE(set.contains(Text("\xEF\xF0\xE8\xE2\xE5\xF2")));
  EXPECT_FALSE(set.contains(Text("hello")));
  EXPECT_EQ(std::hash<Text>()(Text("abc")), std::hash<Text>()(Text(std::string("abc"))));
}

TEST(Exceptions, GiveWhatInUtf8AndTheMessageInWindows1251) {
  try {
    throw EIniFileException(Text(u8"/нет/база.ini"), 2);
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Unable to write to /нет/база.ini");
    EXPECT_EQ(static_cast<const Exception&>(e).Message(),
              Text("Unable to write to /\xED\xE5\xF2/\xE1\xE0\xE7\xE0.ini"));
  }
  try {
    vText().Anagramma(Text())[1];
    ADD_FAILURE() << "no ERangeError";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Range check error");
  }
}
