// Build step of the layout repair: expands the Russian and English hunspell dictionaries (each
// stem with every prefix and suffix its flags allow) and writes the compiled block that the
// library embeds: each language's folded words in a hash table, and letter-trigram statistics
// learned from the same words for words that no dictionary holds; and how often each word is
// used, from a file of counts (scripts/chat-corpus counts), in a second hash table; and a filter
// of both tables' tags, which the library asks before them.
//
//   make_layout_data RU.dic RU.aff EN.dic EN.aff COUNTS OUTPUT
//
// The affix files' plain form is read (SET UTF-8, one-character flags, PFX and SFX groups with
// strip, affix and condition, cross products); what else they say (suggestions, compounding)
// does not concern which words exist.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "toolkit/cp1251.h"
#include "toolkit/errors.h"
#include "toolkit/layout_words.h"

using namespace lexomat;

namespace {

using layout_words::Form;
using layout_words::Language;

bool IsRussianLetter(unsigned char b) {
  return b >= 0xC0 || b == 0xA8 || b == 0xB8;
}
bool IsLatinLetter(unsigned char b) {
  return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z');
}
bool IsCapital(unsigned char b) {
  return (b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDF) || b == 0xA8;
}

// Whether the Windows-1251 word is one of the language's: its letters, with inner hyphens and
// (in English) apostrophes.
bool Acceptable(Language language, const std::string& word) {
  if (word.empty() || word.front() == '-' || word.back() == '-') return false;
  for (unsigned char b : word) {
    const bool letter = language == Language::kRussian ? IsRussianLetter(b) : IsLatinLetter(b);
    if (!letter && b != '-' && !(language == Language::kEnglish && b == '\'')) return false;
  }
  return true;
}

Form FormOf(const std::string& word) {
  const auto capitals = std::count_if(
      word.begin(), word.end(), [](char c) { return IsCapital(static_cast<unsigned char>(c)); });
  if (capitals == 0) return Form::kLower;
  const auto letters = std::count_if(word.begin(), word.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return IsRussianLetter(b) || IsLatinLetter(b);
  });
  if (capitals == letters && letters > 1) return Form::kAllCaps;
  return Form::kCapitalized;
}

std::string Folded(const std::string& word) {
  std::string folded = word;
  for (char& c : folded) c = static_cast<char>(layout_words::kFold[static_cast<unsigned char>(c)]);
  return folded;
}

// A line of a UTF-8 dictionary file in Windows-1251; false for one that it cannot hold (a word
// such as «café», which no Windows-1251 text can hold either).
bool ToWindows1251(const std::string& line, std::string& out) {
  try {
    out = cp1251::FromUtf8(line).str();
    return true;
  } catch (const EConvertError&) {
    return false;
  }
}

std::vector<std::string> Fields(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> fields;
  for (std::string f; in >> f;) fields.push_back(f);
  return fields;
}

// One affix rule: the characters stripped from the stem, those added, and the condition on the
// stem's end (suffixes) or start (prefixes), one set of bytes a character.
struct Affix {
  std::string strip, add;
  std::vector<std::array<bool, 256>> condition;
};
struct AffixGroup {
  bool prefix = false, cross = false;
  std::vector<Affix> rules;
};

std::vector<std::array<bool, 256>> Condition(const std::string& text) {
  std::vector<std::array<bool, 256>> sets;
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::array<bool, 256> set{};
    if (text[i] == '.') {
      set.fill(true);
    } else if (text[i] == '[') {
      const std::size_t close = text.find(']', i);
      if (close == std::string::npos) throw std::runtime_error("bad affix condition " + text);
      const bool negated = text[i + 1] == '^';
      if (negated) set.fill(true);
      for (std::size_t k = i + 1 + negated; k < close; ++k)
        set[static_cast<unsigned char>(text[k])] = !negated;
      i = close;
    } else {
      set[static_cast<unsigned char>(text[i])] = true;
    }
    sets.push_back(set);
  }
  return sets;
}

std::map<char, AffixGroup> ReadAffixes(const char* path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error(std::string("cannot read ") + path);
  std::map<char, AffixGroup> groups;
  for (std::string line, text; std::getline(in, line);) {
    if (!ToWindows1251(line, text)) continue;
    const auto f = Fields(text);
    if (f.size() < 4 || (f[0] != "PFX" && f[0] != "SFX") || f[1].size() != 1) continue;
    AffixGroup& group = groups[f[1][0]];
    if (f.size() == 4) {  // the group's header: flag, cross product, number of rules
      group.prefix = f[0] == "PFX";
      group.cross = f[2] == "Y";
      continue;
    }
    Affix rule;
    rule.strip = f[2] == "0" ? "" : f[2];
    rule.add = f[3] == "0" ? "" : f[3];
    rule.condition = Condition(f[4]);
    group.rules.push_back(std::move(rule));
  }
  return groups;
}

bool Matches(const std::vector<std::array<bool, 256>>& condition, const std::string& word,
             bool at_start) {
  if (condition.size() > word.size()) return false;
  const std::size_t offset = at_start ? 0 : word.size() - condition.size();
  for (std::size_t i = 0; i < condition.size(); ++i)
    if (!condition[i][static_cast<unsigned char>(word[offset + i])]) return false;
  return true;
}

// The word with the rule applied, or false when the rule does not fit it.
bool Applied(const Affix& rule, bool prefix, const std::string& word, std::string& out) {
  if (rule.strip.size() >= word.size() || !Matches(rule.condition, word, prefix)) return false;
  if (prefix) {
    if (word.compare(0, rule.strip.size(), rule.strip) != 0) return false;
    out = rule.add + word.substr(rule.strip.size());
  } else {
    if (word.compare(word.size() - rule.strip.size(), rule.strip.size(), rule.strip) != 0)
      return false;
    out = word.substr(0, word.size() - rule.strip.size()) + rule.add;
  }
  return true;
}

// Every word form of the dictionary: each stem, with each suffix and each prefix of its flags,
// and each prefix and suffix together where both allow the cross product.
std::vector<std::string> Expand(const char* dic_path, const char* aff_path) {
  const auto groups = ReadAffixes(aff_path);
  std::ifstream in(dic_path);
  if (!in) throw std::runtime_error(std::string("cannot read ") + dic_path);
  std::vector<std::string> forms;
  std::string line, text;
  std::getline(in, line);  // the number of stems
  while (std::getline(in, line)) {
    if (!ToWindows1251(line, text) || text.empty()) continue;
    const auto f = Fields(text);
    if (f.empty()) continue;
    const std::size_t slash = f[0].find('/');
    const std::string stem = f[0].substr(0, slash);
    const std::string flags = slash == std::string::npos ? "" : f[0].substr(slash + 1);
    forms.push_back(stem);
    std::vector<std::string> prefixed;
    for (char flag : flags) {
      const auto g = groups.find(flag);
      if (g == groups.end()) continue;
      for (const Affix& rule : g->second.rules) {
        std::string out;
        if (!Applied(rule, g->second.prefix, stem, out)) continue;
        forms.push_back(out);
        if (g->second.prefix && g->second.cross) prefixed.push_back(out);
      }
    }
    for (const std::string& p : prefixed)
      for (char flag : flags) {
        const auto g = groups.find(flag);
        if (g == groups.end() || g->second.prefix || !g->second.cross) continue;
        for (const Affix& rule : g->second.rules) {
          std::string out;
          if (Applied(rule, false, p, out)) forms.push_back(out);
        }
      }
  }
  return forms;
}

// Every acceptable word form, folded, with the most common form it takes.
std::unordered_map<std::string, Form> FoldedWords(const std::vector<std::string>& forms,
                                                  Language language) {
  std::unordered_map<std::string, Form> words;
  for (const std::string& word : forms) {
    if (!Acceptable(language, word)) continue;
    const Form form = FormOf(word);
    auto [it, fresh] = words.emplace(Folded(word), form);
    if (!fresh && form < it->second) it->second = form;
  }
  return words;
}

// Open addressing at a load of at most 0.7, so a lookup mostly reads one cache line.
std::vector<std::uint32_t> HashTable(const std::unordered_map<std::string, Form>& words,
                                     std::uint32_t& slot_bits) {
  slot_bits = 10;
  while ((1u << slot_bits) * 0.7 < words.size()) ++slot_bits;
  const std::uint32_t mask = (1u << slot_bits) - 1;
  std::vector<std::uint32_t> slots(std::size_t{1} << slot_bits, 0);
  for (const auto& [word, form] : words) {
    const std::uint64_t hash = layout_words::Hash(word);
    const std::uint32_t tag = layout_words::Tag(hash) | static_cast<std::uint32_t>(form);
    std::uint32_t slot = layout_words::FirstSlot(hash, slot_bits);
    while (slots[slot] != 0) slot = (slot + 1) & mask;
    slots[slot] = tag;
  }
  return slots;
}

// log P(c | a b) for every symbol triple, the trigram estimate interpolated with the bigram and
// the (add-one) unigram ones, counted over the words' hyphen-separated parts.
std::vector<float> TrigramModel(const std::unordered_map<std::string, Form>& words,
                                Language language) {
  const int n = layout_words::kSymbols[static_cast<int>(language)];
  std::vector<double> c3(n * n * n), c2(n * n), c1(n);
  for (const auto& entry : words) {
    int a = 0, b = 0;
    const std::string& word = entry.first;
    for (std::size_t i = 0; i <= word.size(); ++i) {
      int c = 0;
      if (i < word.size() && word[i] != '-')
        c = layout_words::Symbol(language, static_cast<unsigned char>(word[i]));
      if (c < 0) break;
      c3[(a * n + b) * n + c] += 1;
      c2[b * n + c] += 1;
      c1[c] += 1;
      a = c == 0 ? 0 : b;
      b = c;
    }
  }
  // Row sums: how often each pair (a b) and each symbol b is followed by anything.
  std::vector<double> pairs(n * n), singles(n);
  double total = 0;
  for (int a = 0; a < n; ++a)
    for (int b = 0; b < n; ++b)
      for (int c = 0; c < n; ++c) pairs[a * n + b] += c3[(a * n + b) * n + c];
  for (int b = 0; b < n; ++b)
    for (int c = 0; c < n; ++c) singles[b] += c2[b * n + c];
  for (double v : c1) total += v;
  std::vector<float> model(n * n * n);
  for (int a = 0; a < n; ++a)
    for (int b = 0; b < n; ++b)
      for (int c = 0; c < n; ++c) {
        const double p1 = (c1[c] + 1) / (total + n);
        const double p2 = singles[b] > 0 ? c2[b * n + c] / singles[b] : p1;
        const double p3 = pairs[a * n + b] > 0 ? c3[(a * n + b) * n + c] / pairs[a * n + b] : p2;
        model[(a * n + b) * n + c] = static_cast<float>(std::log(0.6 * p3 + 0.3 * p2 + 0.1 * p1));
      }
  return model;
}

// The counts file's lines, "ru слово 12" or "en word 7", folded and summed per language.
std::unordered_map<std::string, std::uint32_t> ReadCounts(const char* path, const char* language) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error(std::string("cannot read ") + path);
  std::unordered_map<std::string, std::uint32_t> counts;
  for (std::string line, word; std::getline(in, line);) {
    const auto fields = Fields(line);
    if (fields.size() != 3 || fields[0] != language || !ToWindows1251(fields[1], word)) continue;
    counts[Folded(word)] += static_cast<std::uint32_t>(std::stoul(fields[2]));
    if (counts[Folded(word)] >= 1u << 31) throw std::runtime_error("a count beyond 2^31");
  }
  return counts;
}

// The counts by word tag, one 64-bit slot each: the tag with the word's form in the dictionary
// above, the count below (never 0); open addressing at a load of at most 0.7. The words used
// most are found here without reading the large table.
std::vector<std::uint64_t> CountTable(const std::unordered_map<std::string, std::uint32_t>& counts,
                                      const std::unordered_map<std::string, Form>& words,
                                      std::uint32_t& slot_bits, std::uint32_t& total) {
  slot_bits = 8;
  while ((1u << slot_bits) * 0.7 < counts.size()) ++slot_bits;
  const std::uint32_t mask = (1u << slot_bits) - 1;
  std::vector<std::uint64_t> slots(std::size_t{1} << slot_bits, 0);
  total = 0;
  for (const auto& [word, count] : counts) {
    const std::uint64_t hash = layout_words::Hash(word);
    std::uint32_t slot = layout_words::FirstSlot(hash, slot_bits);
    while (slots[slot] != 0) slot = (slot + 1) & mask;
    const auto form = words.find(word);
    slots[slot] =
        layout_words::CountSlot(hash, form == words.end() ? Form::kNone : form->second, count);
    total += count;
  }
  return slots;
}

// Every tag of the word table and of the count table set in a filter of about
// kFilterBitsPerWord bits a word.
std::vector<std::uint64_t> Filter(const std::vector<std::uint32_t>& slots,
                                  const std::vector<std::uint64_t>& counts, std::size_t words,
                                  std::uint32_t& filter_bits) {
  filter_bits = 4;
  while ((std::uint64_t{64} << filter_bits) < words * layout_words::kFilterBitsPerWord)
    ++filter_bits;
  std::vector<std::uint64_t> filter(std::size_t{1} << filter_bits, 0);
  auto set = [&](std::uint32_t tag) {
    const std::uint64_t key = layout_words::FilterKey(tag);
    filter[layout_words::FilterWord(key, filter_bits)] |= layout_words::FilterBits(key);
  };
  for (const std::uint32_t slot : slots)
    if (slot != 0) set(slot & ~3u);
  for (const std::uint64_t slot : counts)
    if (slot != 0) set(static_cast<std::uint32_t>(slot >> 32) & ~3u);
  return filter;
}

std::uint32_t Aligned(std::size_t offset) {
  return static_cast<std::uint32_t>((offset + 63) / 64 * 64);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7) {
    std::cerr << "usage: make_layout_data RU.dic RU.aff EN.dic EN.aff COUNTS OUTPUT\n";
    return 2;
  }
  try {
    const Language languages[2] = {Language::kRussian, Language::kEnglish};
    layout_words::Header header{};
    std::memcpy(header.magic, "LXLAYOUT", 8);
    header.version = layout_words::kVersion;
    std::vector<std::uint32_t> tables[2];
    std::vector<float> models[2];
    std::vector<std::uint64_t> counts[2];
    std::vector<std::uint64_t> filters[2];
    for (int l = 0; l < 2; ++l) {
      const auto words = FoldedWords(Expand(argv[1 + 2 * l], argv[2 + 2 * l]), languages[l]);
      if (words.empty()) throw std::runtime_error(std::string("no words in ") + argv[1 + 2 * l]);
      counts[l] = CountTable(ReadCounts(argv[5], l == 0 ? "ru" : "en"), words, header.count_bits[l],
                             header.count_total[l]);
      tables[l] = HashTable(words, header.slot_bits[l]);
      filters[l] = Filter(tables[l], counts[l], words.size(), header.filter_bits[l]);
      models[l] = TrigramModel(words, languages[l]);
      std::cerr << argv[1 + 2 * l] << ": " << words.size() << " words, 2^" << header.slot_bits[l]
                << " slots\n";
    }
    std::size_t offset = Aligned(sizeof header);
    for (int l = 0; l < 2; ++l) {
      header.table_offset[l] = static_cast<std::uint32_t>(offset);
      offset = Aligned(offset + tables[l].size() * sizeof(std::uint32_t));
    }
    for (int l = 0; l < 2; ++l) {
      header.model_offset[l] = static_cast<std::uint32_t>(offset);
      offset = Aligned(offset + models[l].size() * sizeof(float));
    }
    for (int l = 0; l < 2; ++l) {
      header.count_offset[l] = static_cast<std::uint32_t>(offset);
      offset = Aligned(offset + counts[l].size() * sizeof(std::uint64_t));
    }
    for (int l = 0; l < 2; ++l) {
      header.filter_offset[l] = static_cast<std::uint32_t>(offset);
      offset = Aligned(offset + filters[l].size() * sizeof(std::uint64_t));
    }
    header.size = static_cast<std::uint32_t>(offset);
    std::vector<char> block(offset, 0);
    std::memcpy(block.data(), &header, sizeof header);
    for (int l = 0; l < 2; ++l) {
      std::memcpy(block.data() + header.table_offset[l], tables[l].data(),
                  tables[l].size() * sizeof(std::uint32_t));
      std::memcpy(block.data() + header.model_offset[l], models[l].data(),
                  models[l].size() * sizeof(float));
      std::memcpy(block.data() + header.count_offset[l], counts[l].data(),
                  counts[l].size() * sizeof(std::uint64_t));
      std::memcpy(block.data() + header.filter_offset[l], filters[l].data(),
                  filters[l].size() * sizeof(std::uint64_t));
    }
    std::ofstream out(argv[6], std::ios::binary);
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
    if (!out.flush()) throw std::runtime_error(std::string("cannot write ") + argv[6]);
  } catch (const std::exception& e) {
    std::cerr << "make_layout_data: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
