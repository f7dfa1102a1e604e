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

// Each piece placed at every offset of texts of every length up to 80 bytes, among ASCII and
// among Cyrillic letters: so that it meets every lane of a block, a block's last lanes and the
// end of the text.
TEST(Cp1251Vectors, EveryPieceAtEveryOffsetDecodesAsTheScalarCodec) {
  for (const char* filler : {"a", "ж"}) {
    for (const std::string& piece : Pieces()) {
      std::string before;
      for (std::size_t length = 0; length <= 40; ++length, before += filler) {
        std::string text = before + piece;
        for (std::size_t after = 0; after < 3; ++after, text += filler) {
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
