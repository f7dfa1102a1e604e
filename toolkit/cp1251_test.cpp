#include "toolkit/cp1251.h"

#include <gtest/gtest.h>

#include "toolkit/errors.h"

namespace {

std::string MessageOf(std::string_view utf8) {
  try {
    cp1251::FromUtf8(utf8);
  } catch (const EConvertError& e) {
    return e.Message().str();
  }
  return "no error";
}

}  // namespace

TEST(Cp1251, EveryByteRoundTrips) {
  for (int b = 0; b < 256; ++b) {
    const Text one(std::string(1, static_cast<char>(b)));
    EXPECT_EQ(cp1251::FromUtf8(cp1251::ToUtf8(one)), one) << "byte " << b;
  }
}

TEST(Cp1251, KnownCharacters) {
  const std::pair<int, std::string> rows[] = {
      {0x41, "A"},      {0xC0, "А"},
      {0xFF, "я"},      {0xA8, "Ё"},
      {0xB8, "ё"},      {0xB9, "№"},
      {0x88, "€"},      {0x98, "\u0098"},  // undefined, kept as U+0098
      {0xA0, "\u00A0"}, {0x00, std::string(1, '\0')},
  };
  for (const auto& [byte, utf8] : rows) {
    EXPECT_EQ(cp1251::ToUtf8(Text(std::string(1, static_cast<char>(byte)))), utf8) << byte;
  }
  EXPECT_EQ(cp1251::FromUtf8("кот").str(), "\xEA\xEE\xF2");
}

TEST(Cp1251, RefusesWhatItCannotHold) {
  EXPECT_EQ(MessageOf("a☺"), "Character U+263A has no Windows-1251 form");
  EXPECT_EQ(MessageOf("\u00E9"), "Character U+00E9 has no Windows-1251 form");
  EXPECT_EQ(MessageOf("\U0001F600"), "Character U+1F600 has no Windows-1251 form");
  EXPECT_EQ(MessageOf("\u0099"), "Character U+0099 has no Windows-1251 form");
}

TEST(Cp1251, RefusesMalformedUtf8) {
  const std::string rows[] = {
      "\x80", "\xC0\x80", "\xE0\x80\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xD0", "\xD0x"};
  for (const std::string& bytes : rows) {
    EXPECT_THROW(cp1251::FromUtf8(bytes), EConvertError);
  }
  EXPECT_EQ(MessageOf("ab\xFF"), "Invalid UTF-8 at byte 3");
}
