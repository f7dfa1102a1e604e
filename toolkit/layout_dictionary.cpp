#include "toolkit/layout_dictionary.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <limits>

namespace lexomat {

// The block that the build step wrote, embedded by the assembler (layout_data/).
extern "C" const unsigned char lexomat_layout_data[];

namespace layout_dictionary {
namespace {

struct Tables {
  const std::uint32_t* slots[2];
  std::uint32_t bits[2];
  const float* model[2];
  const std::uint64_t* counts[2];
  std::uint32_t count_bits[2];
  std::uint32_t count_total[2];
  const std::uint64_t* filter[2];
  std::uint32_t filter_bits[2];
};

// The block's tables; its header was written by the same build that compiled this file.
Tables Read() {
  layout_words::Header header;
  std::memcpy(&header, lexomat_layout_data, sizeof header);
  Tables t{};
  for (int l = 0; l < 2; ++l) {
    t.slots[l] =
        reinterpret_cast<const std::uint32_t*>(lexomat_layout_data + header.table_offset[l]);
    t.bits[l] = header.slot_bits[l];
    t.model[l] = reinterpret_cast<const float*>(lexomat_layout_data + header.model_offset[l]);
    t.counts[l] =
        reinterpret_cast<const std::uint64_t*>(lexomat_layout_data + header.count_offset[l]);
    t.count_bits[l] = header.count_bits[l];
    t.count_total[l] = header.count_total[l];
    t.filter[l] =
        reinterpret_cast<const std::uint64_t*>(lexomat_layout_data + header.filter_offset[l]);
    t.filter_bits[l] = header.filter_bits[l];
  }
  return t;
}

// Read when the library is loaded: the block needs no other initialisation, and every look-up
// then finds the tables without a guard.
const Tables kTables = Read();

// Each folded byte's symbol in the statistics of each language, a hyphen as a word's edge (0),
// -1 for a byte that is no letter there: one load a letter.
constexpr std::array<std::array<std::int8_t, 256>, 2> kWordSymbols = [] {
  std::array<std::array<std::int8_t, 256>, 2> symbols{};
  for (int l = 0; l < 2; ++l)
    for (int b = 0; b < 256; ++b)
      symbols[l][b] = static_cast<std::int8_t>(
          b == '-' ? 0
                   : layout_words::Symbol(static_cast<Language>(l), static_cast<unsigned char>(b)));
  return symbols;
}();

}  // namespace

namespace {

// Whether the word may be in the word table or the count table: most words looked up are in
// neither, and the filter turns them away without reading either.
bool Passes(const Tables& t, int l, std::uint64_t hash) {
  return layout_words::FilterPasses(t.filter[l], t.filter_bits[l], layout_words::Tag(hash));
}

Form FindHashed(const Tables& t, int l, std::uint64_t hash) {
  return layout_words::FormIn(t.slots[l], t.bits[l], hash);
}

// The word's count slot, 0 when it was not counted.
std::uint64_t CountSlotOf(const Tables& t, int l, std::uint64_t hash) {
  return layout_words::CountSlotIn(t.counts[l], t.count_bits[l], hash);
}

}  // namespace

Form Find(Language language, std::string_view folded) {
  const std::uint64_t hash = layout_words::Hash(folded);
  const Tables& t = kTables;
  const int l = static_cast<int>(language);
  return Passes(t, l, hash) ? FindHashed(t, l, hash) : Form::kNone;
}

std::uint32_t Count(Language language, std::string_view folded) {
  return static_cast<std::uint32_t>(
      CountSlotOf(kTables, static_cast<int>(language), layout_words::Hash(folded)));
}

// The filter first, then the small table of counted words: it holds the words used most, with
// their forms. The large table is not touched before the small one has missed: fetching its slot
// meanwhile made a page walk of its 10 MiB for every word, up to a third of the time a message
// takes when the machine is busy, and gained nothing on words that no cache held. Asking the
// small table before the filter, or no filter at all, was slower still.
Entry Look(Language language, std::string_view folded) {
  const std::uint64_t hash = layout_words::Hash(folded);
  const Tables& t = kTables;
  const int l = static_cast<int>(language);
  if (!Passes(t, l, hash)) return {Form::kNone, 0};
  const std::uint64_t counted = CountSlotOf(t, l, hash);
  if (counted != 0)
    return {static_cast<Form>((counted >> 32) & 3u), static_cast<std::uint32_t>(counted)};
  return {FindHashed(t, l, hash), 0};
}

std::uint32_t CountedWords(Language language) {
  return kTables.count_total[static_cast<int>(language)];
}

float Plausibility(Language language, std::string_view folded) {
  const int l = static_cast<int>(language);
  const int n = layout_words::kSymbols[l];
  const float* model = kTables.model[l];
  const std::array<std::int8_t, 256>& symbols = kWordSymbols[l];
  float sum = 0;
  int a = 0, b = 0;
  for (const char byte : folded) {
    const int c = symbols[static_cast<unsigned char>(byte)];
    if (c < 0) return -std::numeric_limits<float>::infinity();
    sum += model[(a * n + b) * n + c];
    a = c == 0 ? 0 : b;
    b = c;
  }
  sum += model[(a * n + b) * n];
  return sum / static_cast<float>(folded.size() + 1);
}

}  // namespace layout_dictionary

}  // namespace lexomat
