#include "toolkit/integer_text.h"

#include <gtest/gtest.h>

#include "toolkit/errors.h"
#include "toolkit/testing/test_text.h"

TEST(StrToInt, AcceptedForms) {
  const std::pair<Text, std::int32_t> rows[] = {
      {"0", 0},
      {"42", 42},
      {"  -42", -42},
      {"+7", 7},
      {"007", 7},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"$1F", 31},
      {"x1f", 31},
      {"X10", 16},
      {"0x10", 16},
      {"0XfF", 255},
      {"$FFFFFFFF", -1},  // eight F digits are the 32-bit pattern of -1
      {"$80000000", INT32_MIN},
      {"$00000000000001", 1},  // leading zeros do not count against 32 bits
      {"   $A", 10},
  };
  for (const auto& [text, value] : rows) {
    EXPECT_EQ(StrToInt(text), value) << text.str();
  }
}

TEST(StrToInt, RejectedFormsRaiseTheConversionError) {
  const Text rows[] = {
      "",           "42 ", " ",   "-$1F",       "+$1F",
      "$",          "0x",  "x",   "2147483648", "-2147483649",
      "$100000000", "1e3", "12a", "\t1",        "--1",
      "+",          "-",   "$G",  "0x-1",       "99999999999999999999",
  };
  for (const Text& text : rows) {
    EXPECT_THROW(StrToInt(text), EConvertError) << text.str();
  }
}

TEST(StrToInt, MessageQuotesTheText) {
  const std::pair<Text, std::string> rows[] = {
      {"", "'' is not a valid integer value"},
      {"abc", "'abc' is not a valid integer value"},
  };
  for (const auto& [text, message] : rows) {
    try {
      StrToInt(text);
      FAIL() << text.str();
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message().str(), message);
    }
  }
}

TEST(IntToStr, SignedDecimal) {
  EXPECT_EQ(IntToStr(0), "0");
  EXPECT_EQ(IntToStr(-2), "-2");
  EXPECT_EQ(IntToStr(INT32_MIN), "-2147483648");
  EXPECT_EQ(IntToStr(INT32_MAX), "2147483647");
}
