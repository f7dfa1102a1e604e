#include "unicode/lookalike_folding.h"

#include <gtest/gtest.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uspoof.h>

#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "toolkit/cp1251.h"
#include "toolkit/errors.h"

using namespace lexomat;

using lookalike_folding::Fold;

namespace {

struct Row {
  const char *text, *expected;
};

void ExpectFolds(const std::vector<Row>& rows) {
  for (const Row& r : rows) EXPECT_EQ(Fold(r.text), r.expected) << r.text;
}

}  // namespace

TEST(LookalikeFolding, LettersOfOtherScriptsBecomeTheLettersTheyImitate) {
  ExpectFolds({
      {"πора", "пора"},                // Greek pi in a Russian word
      {"ｐｏｒａ", "pora"},            // fullwidth Latin
      {"𝐩𝐨𝐫𝐚", "pora"},                // mathematical bold
      {"прив\u0435\u0442", "привет"},  // already Windows-1251: unchanged
      {"Ηello", "Hello"},              // Greek capital eta in a Latin word
      {"ΗΕΛΛΟ мир", "НЕЛЛО мир"},      // a Greek word with no letters of its own: Cyrillic
      {"ԁоg", "dog"},                  // Cyrillic komi de looks like Latin d only
      {"ℂℍ", "CH"},                    // letter-like symbols
      {"ᴙблоко", "яблоко"},            // the look-alike of Windows-1251's last byte, я
  });
}

TEST(LookalikeFolding, HiddenCharactersAndMarksAreDropped) {
  ExpectFolds({
      {"при\u200Bвет", "привет"},  // zero-width space
      {"при\u200Dвет", "привет"},  // zero-width joiner
      {"\uFEFFпривет", "привет"},  // byte-order mark
      {"пр\u0301ивет", "привет"},  // a combining accent
      {"и\u0306ти", "йти"},        // a breve that makes й
      {"е\u0308ж", "ёж"},          // a diaeresis that makes ё
      {"за\u0301мок", "замок"},    // a stress mark
      {"и\u0300", "й"},            // a grave over и reads as its breve
  });
}

TEST(LookalikeFolding, LettersWithMarksWindows1251LacksBecomeTheLetterTheyImitate) {
  ExpectFolds({
      {"мо\u045D", "мой"},  // ѝ
      {"\u040Dод", "Йод"},  // Ѝ
      {"ӧкно", "окно"},     // the base letter
      {"Ḧеllo", "Hello"},   // in the script of its word
      {"Ĺinux", "Linux"},
      {"ő", "o"},
  });
}

// Folding keeps every word in one script: a letter that has a twin in one script only decides
// for its word, the dictionaries for a word of twins only, and its neighbours when they leave
// it open; the same rows alone and among neighbours of either script.
TEST(LookalikeFolding, EachWordComesOutInOneScript) {
  ExpectFolds({
      {"x πορα", "x пора"},             // π is Cyrillic п only
      {"кот ｐｏｒａ", "кот pora"},     // fullwidth letters are Latin only
      {"кот 𝐩𝐨𝐫𝐚", "кот рога"},         // mathematical ones look like both: as their neighbours
      {"привет ｍｉｒ", "привет mir"},  // ｍ is Latin only
      {"ｍｉｒ привет", "mir привет"},
      {"οκ ΗΕΛΛΟ", "ок НЕЛЛО"},  // Λ is Cyrillic Л only; οκ follows its neighbour
      {"Ηello ΟΚ", "Hello OK"},
      {"ΟΚ", "OK"},    // English knows «ok», Russian no «ок»
      {"ΧΡΟ", "ХРО"},  // nothing decides: Cyrillic, the text is a Russian bot's
      {"ℂℍ", "CH"},    // their compatibility forms agree on Latin
  });
  for (const char* text : {"x πορα", "кот ｐｏｒａ", "привет ｍｉｒ", "οκ ΗΕΛΛΟ", "ℂℍ ρα",
                           "мир ｐｏｒａ ρα", "ρα x", "ρα пора", "cοк ｃｏｒ", "ΚΟΤ Ηi"}) {
    const std::string folded = cp1251::FromUtf8(Fold(text)).str();
    for (std::size_t i = 0; i < folded.size(); ++i) {
      const auto b = static_cast<unsigned char>(folded[i]);
      const bool latin = (b | 0x20) >= 'a' && (b | 0x20) <= 'z', cyrillic = b >= 0xC0;
      for (std::size_t j = i + 1; j < folded.size() && folded[j] != ' '; ++j) {
        const auto c = static_cast<unsigned char>(folded[j]);
        EXPECT_FALSE((latin && c >= 0xC0) || (cyrillic && (c | 0x20) >= 'a' && (c | 0x20) <= 'z'))
            << text << " gives " << Fold(text);
      }
      while (i < folded.size() && folded[i] != ' ') ++i;
    }
  }
}

// Letters of the other script hidden in a word that Windows-1251 holds come back in the word's
// script; words of one script, Latin words in Russian text among them, stay as written.
TEST(LookalikeFolding, WordsMixingScriptsComeBackInTheirOwn) {
  ExpectFolds({
      {"пpивeт", "привет"},            // Latin p and e in a Russian word
      {"cтoл", "стол"},                // л is Cyrillic only
      {"Hеllо", "Hello"},              // l is Latin only
      {"сoр и", "сор и"},              // both readings are words: its letters' majority
      {"мама a папа", "мама а папа"},  // a single letter among words of the other script
      {"I love a cat", "I love a cat"},
      {"купил iPhone и Linux", "купил iPhone и Linux"},
      {"Пётр I и Пётр II", "Пётр I и Пётр II"},          // Roman numerals stay
      {"ключ -a и ключ \"c\"", "ключ -a и ключ \"c\""},  // letters of options, quoted ones
      {"буква r в слове", "буква r в слове"},            // «г» is no word
      {"iPhoneы", "iPhoneы"},      // letters of one script only on both sides: as written
      {"TOP и ТОР", "TOP и ТОР"},  // words of twins in one script stay
  });
}

TEST(LookalikeFolding, TextWithoutLookalikesPassesByteForByte) {
  std::string every_byte;
  for (int b = 1; b < 256; ++b) every_byte += static_cast<char>(b);
  const std::string all = cp1251::ToUtf8(Text(every_byte));
  EXPECT_EQ(Fold(all), all);
  ExpectFolds({
      {"", ""},
      {"Привет, мир! Hello, world.", "Привет, мир! Hello, world."},
      {"☺ 漢字", "☺ 漢字"},  // imitating no letter: kept, the codec refuses them
  });
  const std::string malformed = "a\xFF\xC0z\xE2\x82";
  EXPECT_EQ(Fold(malformed), malformed);
}

// Every character that the confusables data gives a Windows-1251 letter or digit as its
// look-alike, and every letter whose base letter Windows-1251 holds, folds to text the codec
// takes: alone, in a Russian word and in an English one.
TEST(LookalikeFolding, NoLookalikeIsRefused) {
  UErrorCode status = U_ZERO_ERROR;
  USpoofChecker* checker = uspoof_open(&status);
  ASSERT_TRUE(U_SUCCESS(status));
  auto skeleton = [&](UChar32 cp) {
    icu::UnicodeString s;
    UErrorCode error = U_ZERO_ERROR;
    uspoof_getSkeletonUnicodeString(checker, 0, icu::UnicodeString(cp), s, &error);
    std::string utf8;
    s.toUTF8String(utf8);
    return utf8;
  };
  std::set<std::string> held;
  for (char16_t cp : cp1251::kCodePoints)
    if (u_isalpha(cp) || u_isdigit(cp)) held.insert(skeleton(cp));
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
  int lookalikes = 0;
  std::vector<std::string> refused;
  for (UChar32 cp = 0x80; cp <= 0x10FFFF; ++cp) {
    if ((cp >= 0xD800 && cp <= 0xDFFF) || u_charType(cp) == U_UNASSIGNED) continue;
    icu::UnicodeString parts = nfd->normalize(icu::UnicodeString(cp), status);
    const bool based = u_isalpha(cp) && parts.countChar32() > 1 &&
                       cp1251::ByteOf(static_cast<char32_t>(parts.char32At(0))) >= 0;
    if (!based && !held.count(skeleton(cp))) continue;
    ++lookalikes;
    std::string c;
    icu::UnicodeString(cp).toUTF8String(c);
    for (const std::string& text : {c, "к" + c + "т", "c" + c + "t"}) try {
        cp1251::FromUtf8(Fold(text));
      } catch (const EConvertError&) {
        refused.push_back(text);
      }
  }
  uspoof_close(checker);
  EXPECT_GT(lookalikes, 1000);
  EXPECT_EQ(refused, std::vector<std::string>());
}

TEST(LookalikeFolding, TheResultFitsWindows1251) {
  for (const char* text : {"πора", "ｐｏｒａ", "Ηello", "при\u200Bвет", "𝓅𝓇𝒾𝓋𝑒𝓉"})
    EXPECT_NO_THROW(cp1251::FromUtf8(Fold(text))) << text;
}

TEST(LookalikeFolding, ThreadsFoldAlike) {
  const std::string text = "πора ｐｏｒａ при\u200Bвет";
  const std::string expected = Fold(text);
  std::vector<std::thread> threads;
  std::vector<int> wrong(4, 0);
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 500; ++i) wrong[t] += Fold(text) != expected;
    });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

// Arbitrary bytes never fail, and whatever was valid Windows-1251 text stays.
TEST(LookalikeFolding, ArbitraryBytes) {
  std::mt19937 random(9);
  for (int round = 0; round < 3000; ++round) {
    std::string bytes(random() % 24, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    const std::string folded = Fold(bytes);
    EXPECT_LE(folded.size(), bytes.size() * 3 + 16);
  }
}
