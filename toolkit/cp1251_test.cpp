#include "toolkit/cp1251.h"

#include <gtest/gtest.h>

#include <random>

#include <string>
#include <vector>

#include "toolkit/errors.h"

using namespace lexomat;

namespace {

// Only EConvertError is caught, so an exception of another type fails the calling test. Accepted
// input yields "no error", which matches none of the expected messages.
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

// The standard Windows-1251 table of the upper half, eight bytes a line; the one byte it leaves
// undefined, 0x98, stands for U+0098.
TEST(Cp1251, UpperHalfByteIsItsCharacter) {
  const char* const kUpperHalf[128] = {
      "\u0402", "\u0403", "\u201A", "\u0453", "\u201E", "\u2026", "\u2020", "\u2021",  // 80
      "\u20AC", "\u2030", "\u0409", "\u2039", "\u040A", "\u040C", "\u040B", "\u040F",  // 88
      "\u0452", "\u2018", "\u2019", "\u201C", "\u201D", "\u2022", "\u2013", "\u2014",  // 90
      "\u0098", "\u2122", "\u0459", "\u203A", "\u045A", "\u045C", "\u045B", "\u045F",  // 98
      "\u00A0", "\u040E", "\u045E", "\u0408", "\u00A4", "\u0490", "\u00A6", "\u00A7",  // A0
      "\u0401", "\u00A9", "\u0404", "\u00AB", "\u00AC", "\u00AD", "\u00AE", "\u0407",  // A8
      "\u00B0", "\u00B1", "\u0406", "\u0456", "\u0491", "\u00B5", "\u00B6", "\u00B7",  // B0
      "\u0451", "\u2116", "\u0454", "\u00BB", "\u0458", "\u0405", "\u0455", "\u0457",  // B8
      "\u0410", "\u0411", "\u0412", "\u0413", "\u0414", "\u0415", "\u0416", "\u0417",  // C0
      "\u0418", "\u0419", "\u041A", "\u041B", "\u041C", "\u041D", "\u041E", "\u041F",  // C8
      "\u0420", "\u0421", "\u0422", "\u0423", "\u0424", "\u0425", "\u0426", "\u0427",  // D0
      "\u0428", "\u0429", "\u042A", "\u042B", "\u042C", "\u042D", "\u042E", "\u042F",  // D8
      "\u0430", "\u0431", "\u0432", "\u0433", "\u0434", "\u0435", "\u0436", "\u0437",  // E0
      "\u0438", "\u0439", "\u043A", "\u043B", "\u043C", "\u043D", "\u043E", "\u043F",  // E8
      "\u0440", "\u0441", "\u0442", "\u0443", "\u0444", "\u0445", "\u0446", "\u0447",  // F0
      "\u0448", "\u0449", "\u044A", "\u044B", "\u044C", "\u044D", "\u044E", "\u044F",  // F8
  };
  // Entry b - 0x80 belongs to byte b: 0x88 reads entry 8, U+20AC. Each direction is compared with
  // the literal, so a mistake made alike in both still shows.
  for (int b = 0x80; b <= 0xFF; ++b) {
    EXPECT_EQ(cp1251::ToUtf8(Text(std::string(1, static_cast<char>(b)))), kUpperHalf[b - 0x80])
        << "byte " << std::hex << b;
    EXPECT_EQ(cp1251::FromUtf8(kUpperHalf[b - 0x80]).str(), std::string(1, static_cast<char>(b)))
        << "byte " << std::hex << b;
  }
}

TEST(Cp1251, KnownCharacters) {
  // The zero byte's row builds its string by count, since the literal "\0" would convert to an
  // empty string.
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
  // The first and last code point of each length of UTF-8 sequence.
  const std::pair<std::string, std::string> edges[] = {
      {"\u0080", "U+0080"}, {"\u07FF", "U+07FF"},      {"\u0800", "U+0800"},
      {"\uFFFF", "U+FFFF"}, {"\U00010000", "U+10000"}, {"\U0010FFFF", "U+10FFFF"},
  };
  for (const auto& [utf8, name] : edges) {
    EXPECT_EQ(MessageOf(utf8), "Character " + name + " has no Windows-1251 form");
  }
}

TEST(Cp1251, RefusesMalformedUtf8) {
  // In order: a lone continuation byte, overlong forms of U+0000 in two and three bytes, the
  // surrogate U+D800, U+110000 just past the last code point, a lead byte cut off by the end, and
  // a lead byte followed by a plain letter.
  const std::string rows[] = {
      "\x80", "\xC0\x80", "\xE0\x80\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xD0", "\xD0x"};
  for (const std::string& bytes : rows) {
    EXPECT_THROW(cp1251::FromUtf8(bytes), EConvertError);
  }
  EXPECT_EQ(MessageOf("ab\xFF"), "Invalid UTF-8 at byte 3");
}

// Every code point maps to the byte whose code point it is, and to nothing else.
TEST(Cp1251, ByteOfInvertsTheTableForEveryCodePoint) {
  // -1 marks a code point that no byte maps to; the surrogates lie in the range and expect it too.
  std::vector<int> expected(0x110000, -1);
  for (int b = 0; b < 256; ++b) expected[cp1251::kCodePoints[b]] = b;
  for (char32_t cp = 0; cp < 0x110000; ++cp) {
    ASSERT_EQ(cp1251::ByteOf(cp), expected[cp]) << std::hex << static_cast<unsigned>(cp);
  }
}

// Mixed runs of ASCII and other bytes at every alignment, so that the eight-byte steps meet
// every kind of boundary.
TEST(Cp1251, MixedTextsRoundTripAtEveryAlignment) {
  std::string bytes;
  for (int i = 0; i < 600; ++i) {
    // Every seventh byte comes from the upper half, with six lower-case letters between: i = 7
    // gives 0x80 + 259 % 128 = 0x83. The 86 upper-half bytes all differ, as their offsets step by
    // 3 modulo 128.
    bytes += static_cast<char>(i % 7 == 0 ? 0x80 + (i * 37) % 128 : 'a' + i % 26);
  }
  for (std::size_t start = 0; start < 16; ++start) {
    const Text t(bytes.substr(start));
    std::string plain;
    for (char c : t.str()) {
      const char32_t cp = cp1251::kCodePoints[static_cast<unsigned char>(c)];
      // Converting byte by byte builds the reference that the conversion of the whole text must
      // equal.
      plain += cp1251::ToUtf8(Text(std::string(1, c)));
      ASSERT_EQ(cp1251::ByteOf(cp), static_cast<unsigned char>(c));
    }
    EXPECT_EQ(cp1251::ToUtf8(t), plain) << start;
    EXPECT_EQ(cp1251::FromUtf8(plain), t) << start;
  }
}

// Texts of every length up to 100 bytes, of random bytes and of runs of ASCII among them, give
// the forms of their bytes one after another: each length meets the eight-byte steps, the words a
// byte after them and the last bytes' own units at another boundary.
TEST(Cp1251, EveryLengthEncodesAsItsBytesOneByOne) {
  std::mt19937 random(1251);
  for (int round = 0; round < 20; ++round) {
    std::string bytes(100, '\0');
    for (char& c : bytes)
      c = static_cast<char>(round % 2 ? random() : random() % 3 ? 'a' : random());
    for (std::size_t length = 0; length <= bytes.size(); ++length) {
      std::string plain;
      for (std::size_t k = 0; k < length; ++k)
        plain += cp1251::ToUtf8(Text(std::string(1, bytes[k])));
      ASSERT_EQ(cp1251::ToUtf8(Text(bytes.substr(0, length))), plain) << "length " << length;
    }
  }
}

TEST(Cp1251, ErrorsInsideAsciiRunsNameTheirByte) {
  EXPECT_EQ(MessageOf("abcdefghij\xFFxyzabcdefgh"), "Invalid UTF-8 at byte 11");
  // The position named is that of the lead byte whose sequence is cut off, not the end of the
  // text.
  EXPECT_EQ(MessageOf("abcdefgh\xD0"), "Invalid UTF-8 at byte 9");
  EXPECT_EQ(MessageOf("abcdefghабв\u263Aabcdefgh"), "Character U+263A has no Windows-1251 form");
}

TEST(Cp1251, PathsRefuseAZeroByte) {
  EXPECT_EQ(cp1251::ToPath(cp1251::FromUtf8("база.ini")).string(), "база.ini");
  EXPECT_TRUE(cp1251::IsFileName(Text("a.ini")));
  // The explicit lengths keep the zero bytes, which would otherwise end these strings early.
  for (const std::string& name :
       {std::string("a\0b", 3), std::string("\0", 1), std::string("a\0", 2)}) {
    EXPECT_FALSE(cp1251::IsFileName(Text(name)));
    try {
      cp1251::ToPath(Text(name));
      ADD_FAILURE() << "no refusal";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message().str(), "File name holds a zero byte, which would cut it short");
    }
  }
}
