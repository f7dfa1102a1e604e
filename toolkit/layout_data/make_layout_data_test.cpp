// make_layout_data on small dictionaries: every word form in its table with its form, the counts
// in theirs, and each trigram table the interpolated estimate that the words' letters give,
// worked out here from the list of their triples; and in the data built from the real
// dictionaries, every word and every counted word passes the filter in front of their tables.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/cp1251.h"
#include "toolkit/layout_words.h"

using namespace lexomat;
using layout_words::Form;
using layout_words::Language;

namespace fs = std::filesystem;

namespace {

void Write(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::vector<char> ReadBlock(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

// The tags of the language's word table and count table that its filter would turn away; none
// may be. tags: how many the tables hold.
std::size_t TagsTurnedAway(const std::vector<char>& block, const layout_words::Header& header,
                           int l, std::size_t& tags) {
  const auto* filter =
      reinterpret_cast<const std::uint64_t*>(block.data() + header.filter_offset[l]);
  std::size_t turned_away = 0;
  auto check = [&](std::uint32_t tag) {
    ++tags;
    turned_away += !layout_words::FilterPasses(filter, header.filter_bits[l], tag);
  };
  const auto* slots = reinterpret_cast<const std::uint32_t*>(block.data() + header.table_offset[l]);
  for (std::size_t s = 0; s < std::size_t{1} << header.slot_bits[l]; ++s)
    if (slots[s] != 0) check(slots[s] & ~3u);
  const auto* counts =
      reinterpret_cast<const std::uint64_t*>(block.data() + header.count_offset[l]);
  for (std::size_t s = 0; s < std::size_t{1} << header.count_bits[l]; ++s)
    if (counts[s] != 0) check(static_cast<std::uint32_t>(counts[s] >> 32) & ~3u);
  return turned_away;
}

class LayoutData : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "lexomat-layout-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    // A suffix rule, a capitalised name, an abbreviation, an inner hyphen, an apostrophe, and a
    // stem that Windows-1251 cannot hold (left out); two words in two forms each, the commoner
    // one first and last.
    Write(folder_ / "ru.dic", "10\nкот/A\nМосква\nТАСС\nкто-то\nёж\nКот\nТасс\nТВ\nЯ\n");
    Write(folder_ / "ru.aff", "SET UTF-8\nSFX A Y 1\nSFX A 0 ы .\n");
    Write(folder_ / "en.dic", "3\ncat\nit's\ncafé\n");
    Write(folder_ / "en.aff", "SET UTF-8\n");
    Write(folder_ / "counts.txt", "ru кот 5\nru Кот 2\nen cat 3\nen dog 1\n");
    const std::string command = std::string(LEXOMAT_MAKE_LAYOUT_DATA) + " " + Path("ru.dic") + " " +
                                Path("ru.aff") + " " + Path("en.dic") + " " + Path("en.aff") + " " +
                                Path("counts.txt") + " " + Path("block.bin") + " 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    block_ = ReadBlock(folder_ / "block.bin");
    ASSERT_GE(block_.size(), sizeof header_);
    std::memcpy(&header_, block_.data(), sizeof header_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string Path(const char* name) const { return (folder_ / name).string(); }

  // The form a folded word has in the language's table, kNone when it is not there.
  Form FormOf(Language language, const std::string& folded) const {
    const int l = static_cast<int>(language);
    return layout_words::FormIn(
        reinterpret_cast<const std::uint32_t*>(block_.data() + header_.table_offset[l]),
        header_.slot_bits[l], layout_words::Hash(folded));
  }

  // How often a folded word was counted, 0 when not.
  std::uint32_t CountOf(Language language, const std::string& folded) const {
    const int l = static_cast<int>(language);
    return static_cast<std::uint32_t>(layout_words::CountSlotIn(
        reinterpret_cast<const std::uint64_t*>(block_.data() + header_.count_offset[l]),
        header_.count_bits[l], layout_words::Hash(folded)));
  }

  float Model(Language language, int a, int b, int c) const {
    const int l = static_cast<int>(language), n = layout_words::kSymbols[l];
    float value;
    std::memcpy(&value,
                block_.data() + header_.model_offset[l] + ((a * n + b) * n + c) * sizeof(float),
                sizeof value);
    return value;
  }

  fs::path folder_;
  std::vector<char> block_;
  layout_words::Header header_{};
};

std::string W(const char* utf8) {
  return cp1251::FromUtf8(utf8).str();
}

TEST_F(LayoutData, HoldsEveryWordFormWithItsForm) {
  EXPECT_EQ(std::string(header_.magic, 8), "LXLAYOUT");
  EXPECT_EQ(header_.size, block_.size());
  EXPECT_EQ(FormOf(Language::kRussian, W("кот")), Form::kLower);
  EXPECT_EQ(FormOf(Language::kRussian, W("коты")), Form::kLower);
  EXPECT_EQ(FormOf(Language::kRussian, W("москва")), Form::kCapitalized);
  EXPECT_EQ(FormOf(Language::kRussian, W("тасс")), Form::kCapitalized);  // not only in capitals
  EXPECT_EQ(FormOf(Language::kRussian, W("тв")), Form::kAllCaps);
  EXPECT_EQ(FormOf(Language::kRussian, W("я")), Form::kCapitalized);  // one capital alone
  EXPECT_EQ(FormOf(Language::kRussian, W("кто-то")), Form::kLower);
  EXPECT_EQ(FormOf(Language::kRussian, W("еж")), Form::kLower);  // ё folded
  EXPECT_EQ(FormOf(Language::kRussian, W("кит")), Form::kNone);
  EXPECT_EQ(FormOf(Language::kEnglish, "cat"), Form::kLower);
  EXPECT_EQ(FormOf(Language::kEnglish, "it's"), Form::kLower);
  EXPECT_EQ(FormOf(Language::kEnglish, "caf"), Form::kNone);
  EXPECT_EQ(FormOf(Language::kEnglish, "кот"), Form::kNone);
}

// Absent words are mostly turned away by the filter, so it must have about kFilterBitsPerWord
// bits a word and hold every tag of both tables, counted words in no dictionary («dog») too;
// on the real data all 1.5 million of them.
TEST_F(LayoutData, FilterHoldsEveryTagOfBothTables) {
  for (int l = 0; l < 2; ++l) {
    std::size_t tags = 0;
    EXPECT_EQ(TagsTurnedAway(block_, header_, l, tags), 0u);
    EXPECT_EQ(tags, l == 0 ? 8u + 1 : 2u + 2);  // words, then counted words
    EXPECT_GE(64u << header_.filter_bits[l], tags * layout_words::kFilterBitsPerWord);
  }
}

TEST(BuiltLayoutData, FilterHoldsEveryWordAndEveryCountedWord) {
  const std::vector<char> block = ReadBlock(LEXOMAT_LAYOUT_DATA);
  layout_words::Header header{};
  ASSERT_GE(block.size(), sizeof header);
  std::memcpy(&header, block.data(), sizeof header);
  ASSERT_EQ(header.version, layout_words::kVersion);
  ASSERT_EQ(header.size, block.size());
  for (int l = 0; l < 2; ++l) {
    std::size_t tags = 0;
    EXPECT_EQ(TagsTurnedAway(block, header, l, tags), 0u) << "language " << l;
    EXPECT_GT(tags, 100000u);
  }
}

TEST_F(LayoutData, CountsEachWordFoldedPerLanguage) {
  EXPECT_EQ(CountOf(Language::kRussian, W("кот")), 7u);
  EXPECT_EQ(CountOf(Language::kEnglish, "cat"), 3u);
  EXPECT_EQ(CountOf(Language::kEnglish, "dog"), 1u);  // counted though in no dictionary
  EXPECT_EQ(CountOf(Language::kRussian, "cat"), 0u);
  EXPECT_EQ(header_.count_total[0], 7u);
  EXPECT_EQ(header_.count_total[1], 4u);
}

// Each word's parts between hyphens as symbols with their edges: two before, one after.
std::vector<std::vector<int>> Sequences(Language language, const std::vector<std::string>& words) {
  std::vector<std::vector<int>> sequences;
  for (const std::string& word : words) {
    sequences.push_back({0, 0});
    for (const char c : word) {
      if (c == '-') {
        sequences.back().push_back(0);
        sequences.push_back({0, 0});
        continue;
      }
      sequences.back().push_back(layout_words::Symbol(language, static_cast<unsigned char>(c)));
    }
    sequences.back().push_back(0);
  }
  return sequences;
}

TEST_F(LayoutData, TrigramTablesAreTheWordsInterpolatedEstimates) {
  const struct {
    Language language;
    std::vector<std::string> words;
  } languages[] = {
      {Language::kRussian,
       {W("кот"), W("коты"), W("москва"), W("тасс"), W("кто-то"), W("еж"), W("тв"), W("я")}},
      {Language::kEnglish, {"cat", "it's"}},
  };
  for (const auto& [language, words] : languages) {
    const int n = layout_words::kSymbols[static_cast<int>(language)];
    std::vector<double> triples(n * n * n), pairs(n * n), singles(n);
    double total = 0;
    for (const std::vector<int>& s : Sequences(language, words)) {
      for (std::size_t i = 2; i < s.size(); ++i) {
        triples[(s[i - 2] * n + s[i - 1]) * n + s[i]] += 1;
        pairs[s[i - 1] * n + s[i]] += 1;
        singles[s[i]] += 1;
        total += 1;
      }
    }
    for (int a = 0; a < n; ++a) {
      for (int b = 0; b < n; ++b) {
        double pairTotal = 0, singleTotal = 0;
        for (int c = 0; c < n; ++c) {
          pairTotal += triples[(a * n + b) * n + c];
          singleTotal += pairs[b * n + c];
        }
        for (int c = 0; c < n; ++c) {
          const double p1 = (singles[c] + 1) / (total + n);
          const double p2 = singleTotal > 0 ? pairs[b * n + c] / singleTotal : p1;
          const double p3 = pairTotal > 0 ? triples[(a * n + b) * n + c] / pairTotal : p2;
          const double expected = std::log(0.6 * p3 + 0.3 * p2 + 0.1 * p1);
          ASSERT_NEAR(Model(language, a, b, c), expected, 1e-5) << a << " " << b << " " << c;
        }
      }
    }
  }
}

// The hash as first written, a byte at a time: the tables were built with it, so the fast form
// must give the same number for every length, whatever the bytes.
std::uint64_t PlainHash(std::string_view folded) {
  constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
  std::uint64_t h = folded.size() * kMultiplier;
  std::size_t i = 0;
  for (; i + 8 <= folded.size(); i += 8) {
    std::uint64_t chunk = 0;
    for (std::size_t k = 0; k < 8; ++k)
      chunk |= std::uint64_t{static_cast<unsigned char>(folded[i + k])} << (8 * k);
    h = (h ^ chunk) * kMultiplier;
    h ^= h >> 29;
  }
  std::uint64_t tail = 0;
  for (std::size_t k = 0; i + k < folded.size(); ++k)
    tail |= std::uint64_t{static_cast<unsigned char>(folded[i + k])} << (8 * k);
  h = (h ^ tail) * kMultiplier;
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ull;
  h ^= h >> 33;
  return h;
}

TEST(LayoutWords, HashIsThePlainHashForEveryLength) {
  std::string bytes;
  for (int i = 0; i < 40; ++i) bytes += static_cast<char>(0xE0 + (i * 7) % 32 - (i % 3) * 0x70);
  for (std::size_t size = 0; size <= bytes.size(); ++size)
    for (std::size_t start = 0; start < 3; ++start) {
      const std::string_view word = std::string_view(bytes).substr(start, size);
      EXPECT_EQ(layout_words::Hash(word), PlainHash(word)) << size << " bytes from " << start;
    }
}

TEST(LayoutWords, FoldByteIsTheFoldingTable) {
  for (int b = 0; b < 256; ++b)
    EXPECT_EQ(layout_words::FoldByte(static_cast<unsigned char>(b)), layout_words::kFold[b]) << b;
}

}  // namespace
