#include "base/key_line_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>

#include "toolkit/case_table.h"
#include "toolkit/testing/simd_targets.h"

using namespace lexomat;

namespace {

constexpr std::size_t kNone = std::string_view::npos;

// Every line start in turn, compared byte by byte: what the vector search must find.
std::size_t StraightFind(std::string_view text, std::string_view key) {
  if (key.find_first_of("=\n") != kNone) return kNone;
  for (std::size_t s = 0; s + key.size() < text.size(); ++s) {
    if (s > 0 && text[s - 1] != '\n') continue;
    if (text[s + key.size()] != '=') continue;
    bool same = true;
    for (std::size_t i = 0; i < key.size() && same; ++i) {
      same = case_table::ToLower(text[s + i]) == case_table::ToLower(key[i]);
    }
    if (same) return s;
  }
  return kNone;
}

// The first line start that is a line of the key or begins with "[".
KeyLineOrBracket StraightFindEither(std::string_view text, std::string_view key) {
  for (std::size_t s = 0; s < text.size(); ++s) {
    if (s > 0 && text[s - 1] != '\n') continue;
    const bool keyLine = StraightFind(text.substr(s), key) == 0;
    if (keyLine || text[s] == '[') return KeyLineOrBracket{s, keyLine};
  }
  return KeyLineOrBracket{kNone, false};
}

TEST(FindKeyLine, FindsTheFirstLineOfTheKeyInEitherCase) {
  struct Case {
    std::string text, key;
    std::size_t found;
  };
  const std::vector<Case> cases = {
      {"[a]\nK=1\nk=2", "k", 4},
      {"k=1", "k", 0},                            // the first line needs no LF in front
      {"xk=1\nk=2", "k", 5},                      // only line starts
      {"kk=1\nk==2", "k", 5},                     // a longer key is another key
      {"k\r=1\nk=2", "k", 5},                     // a CR belongs to the key
      {"=1\n=2", "", 0},                          // the empty key
      {"k", "k", kNone},                          // no "=" behind
      {"k=1", "k=", kNone},                       // no key holds "="
      {"k\n=1", "k\n", kNone},                    // nor an LF
      {"\xC0\xA3=1\n\xE0\xBC=2", "\xE0\xBC", 0},  // А/а and the pair Ј/ј, bits apart
      {"\xA8=1", "\xB8", 0},                      // Ё/ё
  };
  for (const Case& c : cases) EXPECT_EQ(FindKeyLine(c.text, c.key), c.found) << c.text;
}

TEST(FindKeyLineOrBracket, FindsTheFirstOfTheKeysLineAndAnyBracketLine) {
  const std::string filler(300, 'x');
  struct Case {
    std::string text, key;
    KeyLineOrBracket found;
  };
  const std::vector<Case> cases = {
      {"k=1\n[a]", "longkey", {4, false}},        // a bracket nearer the start than the key is long
      {"x\n[k=1", "[k", {2, true}},               // a bracket line that is the key's too
      {filler + "\n[k=1", "[k", {301, true}},     // the same where vectors test it
      {filler + "\nk=1\n[a]", "k", {301, true}},  // the key's line before a bracket
      {filler + "\n[a]\nk=1", "k", {301, false}},
      {filler + "[\nk=1", "k", {302, true}},  // a "[" inside a line is none
  };
  ForEachSimdTarget([&](const char* target) {
    SCOPED_TRACE(target);
    for (const Case& c : cases) {
      const KeyLineOrBracket found = FindKeyLineOrBracket(c.text, c.key);
      EXPECT_EQ(found.at, c.found.at) << c.key;
      EXPECT_EQ(found.keyLine, c.found.keyLine) << c.key;
    }
  });
}

// Texts of lines of a few keys that differ in case, in length by a byte or in one byte, long
// enough to cross several vectors, with "=" in values, CR-only line ends, lines without "=" and
// lines that begin with "["; on every vector target that this processor runs.
TEST(FindKeyLine, FindsWhatTheStraightSearchFinds) {
  ForEachSimdTarget([](const char* target) {
    SCOPED_TRACE(target);
    std::mt19937 random(20261222);
    const auto below = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    const std::string letters = "aAbB0=[\r\xC0\xE0\xA3\xBC\xBD\xBE";
    int found = 0;
    for (int round = 0; round < 3000; ++round) {
      std::vector<std::string> keys(1 + below(4));
      for (std::string& key : keys) {
        for (std::size_t n = below(80); n > 0; --n) key += letters[below(letters.size())];
      }
      std::string text;
      for (std::size_t lines = below(30); lines > 0; --lines) {
        std::string key = keys[below(keys.size())];
        for (char& c : key) {
          if (below(3) == 0) c = below(2) == 0 ? case_table::ToUpper(c) : case_table::ToLower(c);
        }
        if (below(4) == 0 && !key.empty()) key.pop_back();
        if (below(30) == 0) text += "[";
        text += key + (below(5) == 0 ? "" : "=") + (below(3) == 0 ? "v=w" : "v");
        text += below(4) == 0 ? "\r" : "\r\n";
      }
      if (below(2) == 0 && !text.empty()) text.pop_back();
      for (const std::string& key : keys) {
        const std::size_t expected = StraightFind(text, key);
        ASSERT_EQ(FindKeyLine(text, key), expected) << text << " / " << key;
        found += expected != kNone;
        const KeyLineOrBracket either = FindKeyLineOrBracket(text, key);
        const KeyLineOrBracket straight = StraightFindEither(text, key);
        ASSERT_EQ(either.at, straight.at) << text << " / " << key;
        ASSERT_EQ(either.keyLine, straight.keyLine) << text << " / " << key;
      }
    }
    EXPECT_GT(found, 500);  // the comparison is not only of misses
  });
}

// The vector loop's rounds begin where the bytes behind the keys begin a cache line: the same
// lines at every offset from a cache line's start, with the key's line, a header or neither
// at every place of the text, are found as the straight search finds them.
TEST(FindKeyLine, FindsTheSameWhereverTheTextBegins) {
  const std::string key = "?q0045312";
  std::string lines;
  for (int i = 0; i < 40; ++i) lines += "?q00453" + std::to_string(10 + i) + "=first|second|\r\n";
  const std::string header = "[10_3]\r\n";
  std::vector<std::string> texts = {lines};
  for (std::size_t at = 0; at <= lines.size(); at += 97) {
    const std::size_t start = lines.rfind('\n', at == 0 ? 0 : at - 1);
    const std::size_t line = start == kNone || at == 0 ? 0 : start + 1;
    texts.push_back(lines.substr(0, line) + header + lines.substr(line));
    texts.push_back(lines.substr(0, line) + key + "=here|\r\n" + lines.substr(line));
  }
  ForEachSimdTarget([&](const char* target) {
    SCOPED_TRACE(target);
    std::string storage(lines.size() + 4096, ' ');
    for (const std::string& text : texts) {
      for (std::size_t offset = 0; offset < 64; ++offset) {
        // Placed at every offset from a cache line of the storage.
        const auto base = reinterpret_cast<std::uintptr_t>(storage.data());
        const std::size_t start = (64 - base % 64) % 64 + offset;
        std::copy(text.begin(), text.end(), storage.begin() + static_cast<std::ptrdiff_t>(start));
        const std::string_view placed(storage.data() + start, text.size());
        ASSERT_EQ(FindKeyLine(placed, key), StraightFind(text, key)) << offset;
        const KeyLineOrBracket either = FindKeyLineOrBracket(placed, key);
        const KeyLineOrBracket straight = StraightFindEither(text, key);
        ASSERT_EQ(either.at, straight.at) << offset << " " << text;
        ASSERT_EQ(either.keyLine, straight.keyLine) << offset;
      }
    }
  });
}

}  // namespace
