/*
 * Pins which spellings StrToInt accepts, which it refuses and with what message, and how IntToStr
 * writes the extremes of the range. The tables sit on the edges: the last value that fits stands
 * in one, the first that does not in the other.
 */
#include "toolkit/integer_text.h"

#include <gtest/gtest.h>

#include "toolkit/errors.h"
#include "toolkit/testing/test_text.h"

using namespace lexomat;

TEST(StrToInt, AcceptedForms) {
  const std::pair<Text, std::int32_t> rows[] = {
      {Text("0"), 0},
      {Text("42"), 42},
      {Text("  -42"), -42},
      {Text("+7"), 7},
      {Text("007"), 7},
      {Text("2147483647"), 2147483647},
      {Text("-2147483648"), INT32_MIN},
      {Text("$1F"), 31},
      {Text("x1f"), 31},
      {Text("X10"), 16},
      {Text("0x10"), 16},
      {Text("0XfF"), 255},
      {Text("$FFFFFFFF"), -1},  // eight F digits are the 32-bit pattern of -1
      {Text("$80000000"), INT32_MIN},
      {Text("$00000000000001"), 1},  // leading zeros do not count against 32 bits
      {Text("   $A"), 10},
  };
  for (const auto& [text, value] : rows) {
    EXPECT_EQ(StrToInt(text), value) << text.str();
  }
}

TEST(StrToInt, RejectedFormsRaiseTheConversionError) {
  // A tab is refused because only spaces are skipped, and "42 " because nothing may follow the
  // digits. "$100000000" is one past 32 bits; the twenty nines exceed 64 bits as well, so they
  // would show a range check that came only after the value had wrapped.
  const Text rows[] = {
      Text(""),           Text("42 "),         Text(" "),          Text("-$1F"),
      Text("+$1F"),       Text("$"),           Text("0x"),         Text("x"),
      Text("2147483648"), Text("-2147483649"), Text("$100000000"), Text("1e3"),
      Text("12a"),        Text("\t1"),         Text("--1"),        Text("+"),
      Text("-"),          Text("$G"),          Text("0x-1"),       Text("99999999999999999999"),
  };
  for (const Text& text : rows) {
    EXPECT_THROW(StrToInt(text), EConvertError) << text.str();
  }
}

TEST(StrToInt, MessageQuotesTheText) {
  const std::pair<Text, std::string> rows[] = {
      {Text(""), "'' is not a valid integer value"},
      {Text("abc"), "'abc' is not a valid integer value"},
  };
  for (const auto& [text, message] : rows) {
    try {
      StrToInt(text);
      // Reached only when nothing was thrown; without it an accepted text would pass unnoticed.
      FAIL() << text.str();
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message().str(), message);
    }
  }
}

TEST(IntToStr, SignedDecimal) {
  EXPECT_EQ(IntToStr(0), Text("0"));
  EXPECT_EQ(IntToStr(-2), Text("-2"));
  // The magnitude of INT32_MIN has no positive 32-bit counterpart, so negating it in that type
  // before printing would overflow.
  EXPECT_EQ(IntToStr(INT32_MIN), Text("-2147483648"));
  EXPECT_EQ(IntToStr(INT32_MAX), Text("2147483647"));
}
