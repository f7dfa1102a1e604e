// Which keys count as neighbours for a half typo: beside in a row, and across rows where the
// lower row sits half a key to the right, on ЙЦУКЕН and QWERTY alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "toolkit/cp1251.h"
#include "toolkit/question_form.h"

using namespace lexomat;

namespace {

std::string W(const char8_t* utf8) {
  return cp1251::FromUtf8(reinterpret_cast<const char*>(utf8)).str();
}

TEST(NeighbouringKeys, AreTheKeysAroundOneOnEitherKeyboard) {
  struct Case {
    const char8_t* key;
    const char8_t* neighbours;  // every one
  };
  const std::vector<Case> cases = {
      {u8"д", u8"лж щз бю"},  // the middle row: the upper row's two to the right, the lower's left
      {u8"г", u8"нш ро"},     // the upper row
      {u8"б", u8"ью лд"},     // the lower row
      {u8"g", u8"fh ty vb"},  // QWERTY
      {u8"q", u8"w a"},      {u8"ф", u8"ы йц я"},  // the first key of a row
  };
  for (const Case& c : cases) {
    const char key = W(c.key)[0];
    const bool cyrillic = static_cast<unsigned char>(key) >= 0xE0;
    std::string neighbours;  // of the key's own script
    for (int b = 0; b < 256; ++b) {
      const bool letter = cyrillic ? b >= 0xE0 : b >= 'a' && b <= 'z';
      if (letter && question_form::NeighbouringKeys(key, static_cast<char>(b))) {
        neighbours += static_cast<char>(b);
      }
    }
    std::string expected = W(c.neighbours);
    std::erase(expected, ' ');
    std::sort(expected.begin(), expected.end(), [](char a, char b) {
      return static_cast<unsigned char>(a) < static_cast<unsigned char>(b);
    });
    EXPECT_EQ(neighbours, expected) << reinterpret_cast<const char*>(c.key);
  }
}

}  // namespace
