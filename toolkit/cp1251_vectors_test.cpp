// The codec's vector paths against the scalar codec (the baseline target's), on every target the
// run forces: results and error messages alike.
#include "toolkit/cp1251_vectors.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "toolkit/cp1251.h"
#include "toolkit/errors.h"
#include "toolkit/simd_target.h"

using namespace lexomat;

namespace {

// What FromUtf8 gives: its bytes, or its error's message.
std::string Decoded(std::string_view utf8) {
  try {
    return "ok " + cp1251::FromUtf8(utf8).str();
  } catch (const EConvertError& e) {
    return "error " + e.Message().str();
  }
}

// The same on the baseline target, which has no vector path: the scalar codec. The target is
// forced for the call and the one before comes back.
std::string DecodedByTheScalarCodec(std::string_view utf8) {
  const SimdTarget before = ChosenSimdTarget();
  ForceSimdTarget(SimdTargetsHere().back());
  std::string decoded = Decoded(utf8);
  ForceSimdTarget(before);
  return decoded;
}

// Characters of every kind the vector paths take or must leave to the scalar codec: ASCII,
// letters of the D0/D1 ranges and their edges, Ё ё and the other letters of D0 80–8F and D1 90–9F,
// every E2 80 9x, C2 A0–BF, three-byte characters with and without a byte, and malformed forms.
const std::vector<std::string>& Pieces() {
  static const std::vector<std::string> pieces = [] {
    std::vector<std::string> p = {"a", " ", "\x7F", "\n"};
    for (int second = 0x80; second < 0xC0; ++second) {
      p.push_back(std::string("\xD0") + static_cast<char>(second));
      p.push_back(std::string("\xD1") + static_cast<char>(second));
      p.push_back(std::string("\xC2") + static_cast<char>(second));
    }
    for (int third = 0x80; third < 0xC0; ++third) {
      p.push_back(std::string("\xE2\x80") + static_cast<char>(third));
    }
    for (const char* s : {"\u20AC", "\u2116", "\u263A", "\u0100", "\U0001F600", "\xD2\x90", "\x80",
                          "\xBF", "\xD0", "\xE2", "\xE2\x80", "\xC0\x80", "\xED\xA0\x80",
                          "\xE2\x81\x93", "\xF4\x90\x80\x80", "\xFF"}) {
      p.push_back(s);
    }
    return p;
  }();
  return pieces;
}

// Mostly Russian: a letter or a space most of the time, any piece now and then.
std::string RandomUtf8(std::mt19937& random, std::size_t pieces) {
  static const char* const kCommon[] = {"а", "я", "Ё", "ё", "п", "р", " ", "x", "—", "«", "»"};
  std::string s;
  for (std::size_t k = 0; k < pieces; ++k) {
    s += random() % 8 ? kCommon[random() % std::size(kCommon)]
                      : Pieces()[random() % Pieces().size()];
  }
  return s;
}

}  // namespace

// Each piece placed at every offset up to 80 bytes, among ASCII and among Cyrillic letters, and
// followed by nothing, by a few bytes or by more than a block: so that it meets every lane of the
// widest block, a block's last lanes, the end that the blocks leave and the end of the text.
TEST(Cp1251Vectors, EveryPieceAtEveryOffsetDecodesAsTheScalarCodec) {
  for (const std::string filler : {"a", "ж"}) {
    std::string after;
    while (after.size() < 70) after += filler;
    for (const std::string& piece : Pieces()) {
      for (std::string before; before.size() <= 80; before += filler) {
        for (const std::size_t count : {0, 2, 70}) {
          const std::string text = before + piece + after.substr(0, count);
          ASSERT_EQ(Decoded(text), DecodedByTheScalarCodec(text)) << "\"" << text << "\"";
        }
      }
    }
  }
}

TEST(Cp1251Vectors, RandomTextsDecodeAsTheScalarCodec) {
  std::mt19937 random(1251);
  for (int round = 0; round < 3000; ++round) {
    const std::string text = RandomUtf8(random, random() % 200);
    ASSERT_EQ(Decoded(text), DecodedByTheScalarCodec(text)) << "\"" << text << "\"";
  }
}

// The vector path alone: it stops at a character boundary, and what it wrote is the scalar
// codec's decoding of what it read.
TEST(Cp1251Vectors, StopsAtACharacterBoundary) {
  std::mt19937 random(866);
  for (int round = 0; round < 3000; ++round) {
    const std::string text = RandomUtf8(random, random() % 100);
    std::string out(text.size(), '\0');
    const cp1251::Progress p = cp1251::DecodeCommonUtf8(text.data(), text.size(), out.data());
    ASSERT_LE(p.read, text.size());
    const std::string read = text.substr(0, p.read);
    ASSERT_EQ("ok " + out.substr(0, p.written), DecodedByTheScalarCodec(read)) << read;
  }
}

// The vector path takes the letters, Ё ё, the dashes and quotes, « » and the no-break space whole,
// up to the last few bytes.
TEST(Cp1251Vectors, Utf8TakesTheCommonKindsWhole) {
  std::string common;
  for (int i = 0; i < 4; ++i) {
    common += "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмнопрстуфхцчшщъыьэюяЁё";
    common += "–—‘’‚“”„«»\u00A0 Az~";
  }
  const std::string text = common + std::string(200, ' ');
  std::string out(text.size(), '\0');
  const cp1251::Progress p = cp1251::DecodeCommonUtf8(text.data(), text.size(), out.data());
  if (SimdTargetName(ChosenSimdTarget()) == "SCALAR") {
    EXPECT_EQ(p.read, 0u);
    return;
  }
  EXPECT_GE(p.read, common.size());
}

// Every UCS-2 unit among Cyrillic letters at offsets that meet every lane of a vector: what the
// vector path took is the units' bytes, and it never takes a unit that Windows-1251 lacks.
TEST(Cp1251Vectors, Ucs2UnitsTakenAreTheirBytes) {
  for (std::uint32_t unit = 0; unit < 0x10000; ++unit) {
    for (const std::size_t at : {0, 5, 7, 8, 15, 16, 31, 63, 64, 99}) {
      std::vector<std::uint16_t> units(100, 0x0436);  // ж
      units[at] = static_cast<std::uint16_t>(unit);
      std::string out(units.size(), '\0');
      const std::size_t taken = cp1251::Ucs2CommonToBytes(units.data(), units.size(), out.data());
      ASSERT_LE(taken, units.size());
      if (cp1251::ByteOf(unit) < 0) {
        ASSERT_LE(taken, at) << std::hex << unit;
      }
      for (std::size_t k = 0; k < taken; ++k) {
        ASSERT_EQ(static_cast<unsigned char>(out[k]), cp1251::ByteOf(units[k]))
            << std::hex << unit << " at " << std::dec << at << ", unit " << k;
      }
    }
  }
}

// The vector path takes the letters, Ё ё, the dashes and quotes and « » whole, in full vectors.
TEST(Cp1251Vectors, Ucs2TakesTheCommonKindsWhole) {
  std::vector<std::uint16_t> units;
  for (std::uint16_t u = 0x410; u < 0x450; ++u) units.push_back(u);
  for (const std::uint16_t u : {0x401, 0x451, 0x2013, 0x2014, 0x2018, 0x2019, 0x201A, 0x201C,
                                0x201D, 0x201E, 0xA0, 0xAB, 0xBB, 0x20, 0x41, 0x7F}) {
    units.push_back(u);
  }
  while (units.size() % 64 != 0) units.push_back(0x20);
  std::string out(units.size(), '\0');
  const bool vectors = SimdTargetName(ChosenSimdTarget()) != "SCALAR";
  EXPECT_EQ(cp1251::Ucs2CommonToBytes(units.data(), units.size(), out.data()),
            vectors ? units.size() : 0);
}

// Latin-1 units: the leading ones that Windows-1251 has are taken, at their own bytes.
TEST(Cp1251Vectors, Latin1UnitsTakenAreTheirBytes) {
  for (int unit = 0; unit < 0x100; ++unit) {
    for (const std::size_t at : {0, 7, 15, 16, 33, 99}) {
      std::vector<std::uint8_t> units(100, 'a');
      units[at] = static_cast<std::uint8_t>(unit);
      std::string out(units.size(), '\0');
      const std::size_t taken = cp1251::Latin1CommonToBytes(units.data(), units.size(), out.data());
      EXPECT_EQ(taken, cp1251::ByteOf(static_cast<char32_t>(unit)) < 0 ? at : units.size());
      for (std::size_t k = 0; k < taken; ++k) {
        ASSERT_EQ(static_cast<unsigned char>(out[k]), cp1251::ByteOf(units[k]));
      }
    }
  }
}

// What ToUtf8 gives on the scalar codec (the baseline target's).
std::string EncodedByTheScalarCodec(const std::string& bytes) {
  const SimdTarget before = ChosenSimdTarget();
  ForceSimdTarget(SimdTargetsHere().back());
  std::string encoded = cp1251::ToUtf8(Text(bytes));
  ForceSimdTarget(before);
  return encoded;
}

// Every byte at every offset of texts of 80 bytes, among bytes of one, two and three units, to
// UTF-8 as the scalar codec gives it: so that it meets every lane of every target's block and of
// each group of four bytes, and the end.
TEST(Cp1251Vectors, EveryByteAtEveryOffsetEncodesAsTheScalarCodec) {
  for (const char filler : {'a', '\xE6', '\x97'}) {
    for (int b = 0; b < 256; ++b) {
      for (std::size_t at = 0; at < 80; ++at) {
        std::string bytes(80, filler);
        bytes[at] = static_cast<char>(b);
        ASSERT_EQ(cp1251::ToUtf8(Text(bytes)), EncodedByTheScalarCodec(bytes))
            << "byte " << b << " at " << at << " among " << int(filler);
      }
    }
  }
}

// Every run of four bytes of one, two and three units in every order, at every offset of texts
// of 80 bytes among bytes of each length: so that each group of four bytes of every target's
// blocks meets every pattern of lengths, whatever the groups before it wrote.
TEST(Cp1251Vectors, EveryPatternOfLengthsAtEveryOffsetEncodesAsTheScalarCodec) {
  const char kOfLength[3] = {'a', '\xE6', '\x97'};
  for (const char filler : kOfLength) {
    for (int pattern = 0; pattern < 81; ++pattern) {
      std::string run;
      for (int k = 0, rest = pattern; k < 4; ++k, rest /= 3) run += kOfLength[rest % 3];
      for (std::size_t at = 0; at + run.size() <= 80; ++at) {
        std::string bytes(80, filler);
        bytes.replace(at, run.size(), run);
        ASSERT_EQ(cp1251::ToUtf8(Text(bytes)), EncodedByTheScalarCodec(bytes))
            << "pattern " << pattern << " at " << at << " among " << int(filler);
      }
    }
  }
}

// Texts of every length up to 1200 bytes of one, two and three units a byte and of all of them
// mixed, the short ones written through a buffer and the longer ones in place: the blocks stop
// where their forms would not fit, and the end is written to the byte.
TEST(Cp1251Vectors, EveryLengthEncodesAsTheScalarCodec) {
  std::mt19937 random(1251);
  std::string mixed(1200, '\0');
  for (char& c : mixed) c = static_cast<char>(random());
  for (const std::string& full :
       {std::string(1200, 'a'), std::string(1200, '\xE6'), std::string(1200, '\x97'), mixed}) {
    for (std::size_t length = 0; length <= full.size(); ++length) {
      const std::string bytes = full.substr(0, length);
      ASSERT_EQ(cp1251::ToUtf8(Text(bytes)), EncodedByTheScalarCodec(bytes)) << "length " << length;
    }
  }
}
