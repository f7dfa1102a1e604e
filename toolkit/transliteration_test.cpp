#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "toolkit/testing/generated_inputs.h"
#include "toolkit/testing/reference_steps.h"
#include "toolkit/testing/simd_targets.h"
#include "toolkit/testing/test_text.h"
#include "toolkit/vtext.h"

using namespace lexomat;

namespace {

// A buffer as the bench passes it: all zero, then holding `existing`.
TransliterBuffer BufferWith(std::string_view existing) {
  TransliterBuffer buffer{};
  existing.copy(buffer.data(), existing.size());
  return buffer;
}

// The zero-terminated string in buffer.
std::string StringIn(const TransliterBuffer& buffer) {
  return std::string(buffer.data(), strnlen(buffer.data(), buffer.size()));
}

std::string TransliterInto(std::string_view existing, const Text& src) {
  TransliterBuffer buffer = BufferWith(existing);
  vText v;
  v.Transliter(src.c_str(), buffer);
  return StringIn(buffer);
}

}  // namespace

TEST(Transliter, RussianLettersAsLookalikes) {
  struct Row {
    const char *src, *expected;
  };
  const Row rows[] = {
      {"ёж", "e'>|<"},  {"Ёж", "E'>|<"},  {"Щука", "W,yka"},  {"Юла", "IO/|a"},
      {"юла", "lo/|a"}, {"Яхта", "RxTa"}, {"час 5", "4ac 5"}, {"Hello", "Hello"},
      {"", ""},         {"ђЇ", "ђЇ"},  // non-Russian Cyrillic letters are copied
  };
  for (const Row& r : rows) {
    EXPECT_EQ(TransliterInto("", T(r.src)), cp1251::FromUtf8(r.expected).str()) << r.src;
  }
}

TEST(Transliter, EveryByteValue) {
  for (int b = 1; b < 256; ++b) {
    const char c = static_cast<char>(b);
    EXPECT_EQ(TransliterInto("", Text(std::string(1, c))), reference_steps::Spelling(c))
        << "byte " << b;
  }
}

TEST(Transliter, AppendsBehindTheStringAlreadyThere) {
  EXPECT_EQ(TransliterInto("ab", T("ж")), "ab>|<");
}

// 254 characters fit in front of the terminating zero; an output that would not fit whole is
// left out, and so is everything after it.
TEST(Transliter, StopsAfterTheLastOutputThatFitsWhole) {
  struct Row {
    std::size_t existing;
    const char* src;
    std::string expectedTail;
  };
  const Row rows[] = {
      {0, "", ""},       {251, "ж", ">|<"},  // ends exactly at 254
      {252, "ж", ""},                        // three would make 255
      {252, "жa", ""},                       // nothing after the first output that does not fit
      {252, "ёa", "e'"},                     //
      {253, "ёa", ""},                       //
      {253, "aж", "a"},                      //
      {254, "a", ""},                        // a full buffer takes nothing
  };
  for (const Row& r : rows) {
    const std::string existing(r.existing, '.');
    EXPECT_EQ(TransliterInto(existing, T(r.src)), existing + r.expectedTail)
        << r.existing << " " << r.src;
  }
  // 84 three-character outputs fill an empty buffer to 252 characters; an 85th does not fit.
  std::string fillers;
  for (int i = 0; i < 84; ++i) fillers += ">|<";
  EXPECT_EQ(TransliterInto("", Text(std::string(84, '\xE6'))), fillers);  // ж
  EXPECT_EQ(TransliterInto("", Text(std::string(85, '\xE6'))), fillers);
}

TEST(Transliter, NeverWritesOutsideTheBuffer) {
  ForEachSimdTarget([](const char* target) {
    const Text longSource(std::string(1000, '\xE6'));  // ж
    struct Guarded {
      char before[16];
      TransliterBuffer buffer;
      char after[16];
    };
    for (std::size_t existing : {0, 100, 253, 254}) {
      Guarded g;
      std::memset(&g, 0x5A, sizeof g);
      std::memset(g.buffer.data(), '.', existing);
      g.buffer[existing] = 0;
      vText v;
      v.Transliter(longSource.c_str(), g.buffer);
      for (char c : g.before) ASSERT_EQ(c, 0x5A) << target << " " << existing;
      for (char c : g.after) ASSERT_EQ(c, 0x5A) << target << " " << existing;
      const std::size_t length = strnlen(g.buffer.data(), g.buffer.size());
      EXPECT_LT(length, g.buffer.size()) << existing;
      EXPECT_GE(length + 3, kTransliterBufferSize) << existing;  // full but for a partial output
    }
  });
}

// The output and its terminating zero replace only their own bytes; what lay behind the old
// string's zero stays as it was beyond the new one, whatever the length of the last output.
TEST(Transliter, LeavesTheBytesBehindTheNewZero) {
  ForEachSimdTarget([](const char* target) {
    for (const char* src :
         {"a", "ё", "ж", "aёж", "жёa", "жжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжж"}) {
      for (std::size_t existing : {0, 7, 250, 251, 252, 253}) {
        TransliterBuffer buffer;
        buffer.fill('Z');
        std::memset(buffer.data(), '.', existing);
        buffer[existing] = 0;
        vText v;
        v.Transliter(T(src).c_str(), buffer);
        const std::size_t end = strnlen(buffer.data(), buffer.size());
        for (std::size_t i = end + 1; i < buffer.size(); ++i) {
          ASSERT_EQ(buffer[i], 'Z')
              << target << " " << src << " behind " << existing << " at " << i;
        }
      }
    }
  });
}

// A buffer without a zero holds no string: it is taken as full and given its terminating zero.
TEST(Transliter, BufferWithoutAZeroIsTakenAsFull) {
  TransliterBuffer buffer;
  buffer.fill('x');
  vText v;
  v.Transliter("abc", buffer);
  EXPECT_EQ(StringIn(buffer), std::string(254, 'x'));
}

TEST(Transliter, NullSourceAppendsNothing) {
  TransliterBuffer buffer = BufferWith("ab");
  vText v;
  v.Transliter(nullptr, buffer);
  EXPECT_EQ(StringIn(buffer), "ab");
}

// On every target, the vector steps' included: sources long and short behind strings of every
// length, so that the room runs out at every place of a step.
TEST(Transliter, MatchesTheReferenceStepsOnGeneratedInputs) {
  ForEachSimdTarget([](const char* target) {
    GeneratedInputs in(41);
    const Text alphabet = T("жЖёЁяЯюЮщaz 5|");
    for (int i = 0; i < 20000; ++i) {
      const std::string existing(in.Below(kTransliterBufferSize), '.');
      const Text src = in.TextOver(alphabet, 90);
      ASSERT_EQ(TransliterInto(existing, src), reference_steps::Transliter(existing, src.view()))
          << target << " " << existing.size() << " " << Show(src);
    }
  });
}

// Every byte value at every place of an 84-byte source (a block of the vector steps and a part
// of the next) and at the end of every shorter one, on every target.
TEST(Transliter, EveryByteAtEveryPlace) {
  ForEachSimdTarget([](const char* target) {
    for (int b = 1; b < 256; ++b) {
      for (std::size_t at = 0; at < 84; ++at) {
        std::string src(84, 'q');
        src[at] = static_cast<char>(b);
        for (const std::string& s : {src, src.substr(0, at + 1)}) {
          ASSERT_EQ(TransliterInto("", Text(s)), reference_steps::Transliter("", s))
              << target << ", byte " << b << " at " << at << " of " << s.size();
        }
      }
    }
  });
}
