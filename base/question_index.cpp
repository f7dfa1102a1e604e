#include "base/question_index.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>

#include "base/whole_file.h"
#include "toolkit/case_table.h"
#include "toolkit/question_form.h"

namespace lexomat {

namespace {

// A message is looked for under its rarest triples, enough to meet a question two typos away.
// Counted per half typo, an edit changes at most three triples: a letter replaced by its key's
// neighbour, half a typo, changes the three that hold it (a swap of two characters, a whole
// typo, the four that hold either). Two typos are four halves.
constexpr int kSureHalves = 4;
constexpr std::size_t kGramsPerHalf = 3;
constexpr std::size_t kMessageGrams = kGramsPerHalf * kSureHalves + 1;
constexpr std::size_t kMostListed = 65536;
constexpr std::size_t kMostCompared = 4096;
constexpr std::size_t kChunk = 1 << 20;
constexpr char kSeparator = '|';

// Each character of a normal form as a code of 6 bits, 0 marking either end: the blank, each
// small Cyrillic and Latin letter its own, all digits one, the other letters one. A triple is
// three codes, 18 bits, so that the table of their counts fits a core's cache while the index is
// built. Characters that share a code cost only a few more comparisons.
constexpr std::uint32_t kGramCount = 1u << 18;

std::array<std::uint8_t, 256> MakeCodes() {
  std::array<std::uint8_t, 256> codes{};
  std::uint8_t next = 1;
  codes[' '] = next++;
  for (int b = 0xE0; b <= 0xFF; ++b) codes[b] = next++;  // а … я
  for (int b = 'a'; b <= 'z'; ++b) codes[b] = next++;
  const std::uint8_t digits = next++, others = next++;
  for (int b = '0'; b <= '9'; ++b) codes[b] = digits;
  for (int b = 0; b < 256; ++b) {
    if (codes[b] == 0 && b != 0) codes[b] = others;
  }
  return codes;
}

const std::array<std::uint8_t, 256> kCodes = MakeCodes();

// Calls visit(gram) for each triple of form with its end marks; the empty form has one.
template <typename Visit>
void ForEachGram(std::string_view form, Visit visit) {
  if (form.empty()) return visit(std::uint32_t{0});
  std::uint32_t gram = 0;
  for (const char c : form) {
    gram = (gram << 6 | kCodes[static_cast<unsigned char>(c)]) & (kGramCount - 1);
    if (&c != form.data()) visit(gram);  // from the second character on: the first with a mark
  }
  for (int end = 0; end < 2; ++end) {
    gram = (gram << 6) & (kGramCount - 1);
    visit(gram);
  }
}

// How far a triple is down the order of rarity: the rarest first, then by code.
std::uint64_t Rank(std::uint32_t count, std::uint32_t gram) {
  return static_cast<std::uint64_t>(count) << 32 | gram;
}

// The `most` rarest distinct triples of form by count(gram), rarest first, into grams.
template <typename Count>
void RarestGrams(std::string_view form, std::size_t most, Count count,
                 std::vector<std::uint32_t>& grams) {
  std::uint64_t kept[kMessageGrams + 1];
  std::size_t size = 0;
  ForEachGram(form, [&](std::uint32_t gram) {
    const std::uint64_t rank = Rank(count(gram), gram);
    if (size == most && rank >= kept[size - 1]) return;
    std::size_t at = size;
    while (at > 0 && kept[at - 1] > rank) --at;
    if (at > 0 && kept[at - 1] == rank) return;
    std::copy_backward(kept + at, kept + size, kept + size + 1);
    kept[at] = rank;
    size = std::min(size + 1, most);
  });
  grams.clear();
  for (std::size_t i = 0; i < size; ++i) grams.push_back(static_cast<std::uint32_t>(kept[i]));
}

template <typename Count>
std::vector<std::uint32_t> RarestGrams(std::string_view form, std::size_t most, Count count) {
  std::vector<std::uint32_t> grams;
  RarestGrams(form, most, count, grams);
  return grams;
}

// How many triples a stored form is listed under: enough for the typos it allows (given in
// halves), up to two.
std::size_t ListedGrams(std::uint8_t allowanceInHalves) {
  const int halves = std::min(kSureHalves, static_cast<int>(allowanceInHalves));
  return kGramsPerHalf * static_cast<std::size_t>(halves) + 1;
}

std::uint8_t AllowanceInHalves(std::string_view form) {
  return static_cast<std::uint8_t>(question_form::Allowance(form) * 2);
}

// A number in plain decimal: digits only, no leading zero but in "0", within 32 bits.
std::optional<std::int32_t> PlainNumber(std::string_view digits) {
  if (digits.empty() || (digits.size() > 1 && digits[0] == '0')) return std::nullopt;
  std::int32_t n = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return n;
}

// The same for keys that differ only in letters' case, and different for any two other keys of
// one length: each step, over eight bytes made small, is one to one.
std::uint64_t FoldedHash(std::string_view key) {
  const auto word = [&](std::size_t at, std::size_t n) {
    std::uint64_t w = 0;
    for (std::size_t k = 0; k < n; ++k) {
      w |= std::uint64_t{case_table::kLower[static_cast<unsigned char>(key[at + k])]} << (8 * k);
    }
    return w;
  };
  const auto step = [](std::uint64_t h, std::uint64_t w) {
    h = (h ^ w) * 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 32);
  };
  std::uint64_t h = key.size();
  std::size_t at = 0;
  for (; at + 8 <= key.size(); at += 8) h = step(h, word(at, 8));
  return step(h, word(at, key.size() - at));
}

bool HoldsSeparator(std::string_view answers) {
  return answers.find(kSeparator) != std::string_view::npos;
}

// Each character one form has beyond the other's length is a typo, an insertion or a deletion.
double LengthsApart(std::string_view a, std::string_view b) {
  return static_cast<double>(a.size() > b.size() ? a.size() - b.size() : b.size() - a.size());
}

// Whether values holds any value twice; reorders it. The values are first put in order of their
// highest bits, as many as tell the values apart in about as many groups as there are values,
// so that only the few of each group are sorted.
bool AnyTwiceIn(std::vector<std::uint64_t>& values) {
  const int bits = std::max(1, static_cast<int>(std::bit_width(values.size())) - 4);
  const auto group = [&](std::uint64_t v) { return static_cast<std::size_t>(v >> (64 - bits)); };
  std::vector<std::uint32_t> start((std::size_t{1} << bits) + 1, 0);
  for (const std::uint64_t v : values) ++start[group(v) + 1];
  for (std::size_t g = 1; g < start.size(); ++g) start[g] += start[g - 1];
  std::vector<std::uint64_t> grouped(values.size());
  std::vector<std::uint32_t> next(start.begin(), start.end() - 1);
  for (const std::uint64_t v : values) grouped[next[group(v)]++] = v;
  for (std::size_t g = 0; g + 1 < start.size(); ++g) {
    if (start[g + 1] - start[g] < 2) continue;
    const auto from = grouped.begin() + start[g], to = grouped.begin() + start[g + 1];
    std::sort(from, to);
    if (std::adjacent_find(from, to) != to) return true;
  }
  return false;
}

// Sorts entries (each below end) by rising number: by their digits of 11 bits from the lowest,
// each pass a counting sort, linear where a comparison sort of the many entries of a long
// message's lists is not.
void SortEntries(std::vector<std::uint32_t>& entries, std::uint32_t end) {
  constexpr int kDigit = 11;
  constexpr std::size_t kFewEntries = 1024;
  if (entries.size() < kFewEntries) return std::sort(entries.begin(), entries.end());
  std::vector<std::uint32_t> sorted(entries.size());
  const int bits =
      std::max(1, static_cast<int>(std::bit_width(std::max<std::uint32_t>(end, 1) - 1)));
  for (int shift = 0; shift < bits; shift += kDigit) {
    std::array<std::uint32_t, (1u << kDigit) + 1> at{};
    for (const std::uint32_t e : entries) ++at[((e >> shift) & ((1u << kDigit) - 1)) + 1];
    for (std::size_t d = 1; d < at.size(); ++d) at[d] += at[d - 1];
    for (const std::uint32_t e : entries) sorted[at[(e >> shift) & ((1u << kDigit) - 1)]++] = e;
    entries.swap(sorted);
  }
}

// Every triple's place in the order of rarity (by count, then by code): where the index is built,
// a triple's place tells at once what Rank tells by comparing.
class RarityOrder {
 public:
  explicit RarityOrder(const std::vector<std::uint16_t>& counts)
      : placeOf_(kGramCount), gramAt_(kGramCount) {
    std::vector<std::uint32_t> next(std::size_t{0xFFFF} + 2, 0);
    for (const std::uint16_t c : counts) ++next[c + 1];
    for (std::size_t c = 1; c < next.size(); ++c) next[c] += next[c - 1];
    for (std::uint32_t g = 0; g < kGramCount; ++g) {
      placeOf_[g] = next[counts[g]]++;
      gramAt_[placeOf_[g]] = g;
    }
  }

  // The `most` rarest distinct triples of form, as RarestGrams gives them, into grams. A set of
  // places in three levels of bits finds them with no comparison of one triple with another.
  void Rarest(std::string_view form, std::size_t most, std::vector<std::uint32_t>& grams) {
    places_.clear();
    ForEachGram(form, [&](std::uint32_t gram) {
      const std::uint32_t p = placeOf_[gram];
      places_.push_back(p);
      words_[p >> 6] |= std::uint64_t{1} << (p & 63);
      groups_[p >> 12] |= std::uint64_t{1} << ((p >> 6) & 63);
      top_ |= std::uint64_t{1} << (p >> 12);
    });
    grams.clear();
    for (std::uint64_t top = top_; top != 0 && grams.size() < most; top &= top - 1) {
      const int group = std::countr_zero(top);
      for (std::uint64_t words = groups_[group]; words != 0 && grams.size() < most;
           words &= words - 1) {
        const int word = group * 64 + std::countr_zero(words);
        for (std::uint64_t bits = words_[word]; bits != 0 && grams.size() < most;
             bits &= bits - 1) {
          grams.push_back(gramAt_[static_cast<std::uint32_t>(word) * 64 + std::countr_zero(bits)]);
        }
      }
    }
    for (const std::uint32_t p : places_) words_[p >> 6] = 0, groups_[p >> 12] = 0;
    top_ = 0;
  }

 private:
  std::vector<std::uint32_t> placeOf_, gramAt_, places_;
  std::array<std::uint64_t, kGramCount / 64> words_{};
  std::array<std::uint64_t, kGramCount / 64 / 64> groups_{};
  std::uint64_t top_ = 0;
};

}  // namespace

QuestionIndex::QuestionIndex(const std::filesystem::path& path) {
  formStart_.push_back(0);
  // O_NONBLOCK: a FIFO in the file's place opens without waiting for a writer, and is refused.
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd_ < 0) {
    identity_ = IdentityAt(path);
    return;
  }
  identity_ = IdentityOf(fd_);
  struct stat s {};
  if (::fstat(fd_, &s) != 0 || !S_ISREG(s.st_mode) ||
      static_cast<std::uint64_t>(s.st_size) > kMaxFileBytes) {
    ::close(fd_);
    fd_ = -1;
    return;
  }
  Read(fd_, static_cast<std::size_t>(s.st_size));
  IndexForms();
  // The reading's and the listing's scratch, tens of megabytes, may have come from the heap, which
  // keeps what is freed: it goes back to the system, so that only the index stays in memory.
  malloc_trim(0);
}

QuestionIndex::~QuestionIndex() {
  if (fd_ >= 0) ::close(fd_);
}

// The lines as the INI layer reads them: ended by LF, a CR before it belonging to the line end.
void QuestionIndex::Read(int fd, std::size_t size) {
  // Room for the longest forms there can be: only what they fill is ever taken from memory, and
  // forms_ is never copied to grow.
  forms_.reserve(size);
  std::string chunk(kChunk, '\0');
  std::string carry;
  std::size_t at = 0, lineStart = 0;
  while (at < size) {
    const ssize_t got = ::pread(fd, chunk.data(), chunk.size(), static_cast<off_t>(at));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    std::string_view piece(chunk.data(), static_cast<std::size_t>(got));
    for (std::size_t lf; (lf = piece.find('\n')) != std::string_view::npos;) {
      std::string_view line = piece.substr(0, lf);
      if (!carry.empty()) line = carry.append(line);
      if (line.ends_with('\r')) line.remove_suffix(1);
      Line(line, lineStart);
      carry.clear();
      at += lf + 1;
      lineStart = at;
      piece.remove_prefix(lf + 1);
    }
    carry.append(piece);
    at += piece.size();
  }
  if (!carry.empty()) Line(carry, lineStart);
  if (AnyTwiceIn(keyHashes_) || AnyTwiceIn(sectionsSeen_)) regular_ = false;
  keyHashes_ = {}, sectionsSeen_ = {}, lastNumber_ = {};
}

void QuestionIndex::Line(std::string_view line, std::size_t at) {
  if (line.starts_with('[') && line.find(']') != std::string_view::npos) {
    const std::string_view name = line.substr(1, line.find(']') - 1);
    const std::size_t joint = name.find('_');
    const auto length = PlainNumber(name.substr(0, joint));
    const auto number =
        joint == std::string_view::npos ? std::nullopt : PlainNumber(name.substr(joint + 1));
    sectionLength_ = -1;
    if (!length || !number) {
      regular_ = false;  // a name that LastSection may stumble on, or read otherwise
      return;
    }
    const auto [last, first] = lastNumber_.try_emplace(*length, *number);
    if (!first && last->second > *number) regular_ = false;
    last->second = std::max(last->second, *number);
    sectionsSeen_.push_back(static_cast<std::uint64_t>(static_cast<std::uint32_t>(*length)) << 32 |
                            static_cast<std::uint32_t>(*number));
    sectionLength_ = *length;
    return;
  }
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos || sectionLength_ < 0) return;
  const std::string_view key = line.substr(0, equals);
  if (!key.starts_with('?') || key.size() != static_cast<std::size_t>(sectionLength_)) return;
  keyHashes_.push_back(FoldedHash(key));
  if (!HoldsSeparator(line.substr(equals + 1))) return;  // no answer to give
  question_form::AppendFolded(key.substr(1), forms_);
  Added(static_cast<std::uint32_t>(at));
}

void QuestionIndex::Add(std::string_view form, std::uint32_t lineAt) {
  forms_.append(form);
  Added(lineAt);
}

void QuestionIndex::Added(std::uint32_t lineAt) {
  formStart_.push_back(static_cast<std::uint32_t>(forms_.size()));
  allowance_.push_back(AllowanceInHalves(Form(static_cast<std::uint32_t>(Size() - 1))));
  lineAt_.push_back(lineAt);
  replaced_.push_back(false);
}

// The candidates' forms lie anywhere in memory, far beyond the caches: they are asked for a few
// comparisons ahead of their turn, their place in formStart_ further ahead, so that the waits
// for memory overlap.
void QuestionIndex::FetchAhead(const std::vector<Candidate>& candidates, std::size_t at,
                               const std::vector<std::string>& forms) const {
  constexpr std::size_t kFormsAhead = 24, kPlacesAhead = 48;
  if (at + kPlacesAhead < candidates.size()) {
    const std::uint32_t entry = candidates[at + kPlacesAhead].entry;
    __builtin_prefetch(&formStart_[entry]);
    __builtin_prefetch(&allowance_[entry]);
  }
  if (at + kFormsAhead < candidates.size()) {
    const Candidate& c = candidates[at + kFormsAhead];
    const std::string_view form = Form(c.entry);
    if (LengthsApart(form, forms[c.form]) > allowance_[c.entry] / 2.0) return;  // never read
    for (std::size_t line = 0; line < form.size(); line += 64) {
      __builtin_prefetch(form.data() + line);
    }
  }
}

// Counts every triple, then lists each entry under its rarest ones.
void QuestionIndex::IndexForms() {
  const std::uint32_t n = static_cast<std::uint32_t>(Size());
  // Rarity is what the order needs, not exact counts: they are taken from a sample of at most
  // 65536 entries and stop at the largest 16-bit value. Any order would find the same
  // questions; a rarer triple only has a shorter list.
  std::vector<std::uint16_t> counts(kGramCount, 0);
  const std::uint32_t stride = std::max<std::uint32_t>(1, n / 65536);
  for (std::uint32_t e = 0; e < n; e += stride) {
    ForEachGram(Form(e), [&](std::uint32_t gram) { counts[gram] += counts[gram] != 0xFFFF; });
  }
  RarityOrder order(counts);
  std::vector<std::uint32_t> listedStart(n + 1, 0), listedGrams, grams;
  listedGrams.reserve(static_cast<std::size_t>(n) * kMessageGrams);
  std::vector<std::uint32_t> perGram(kGramCount, 0);
  for (std::uint32_t e = 0; e < n; ++e) {
    order.Rarest(Form(e), ListedGrams(allowance_[e]), grams);
    for (std::uint32_t g : grams) ++perGram[g];
    listedGrams.insert(listedGrams.end(), grams.begin(), grams.end());
    listedStart[e + 1] = static_cast<std::uint32_t>(listedGrams.size());
  }
  // perGram becomes where each triple's list is filled next. A triple that the sample missed has
  // a list all the same when entries are listed under it: being the rarest, it is their first.
  listStart_.push_back(0);
  slotOf_.assign(kGramCount, kNoSlot);
  for (std::uint32_t g = 0; g < counts.size(); ++g) {
    if (counts[g] == 0 && perGram[g] == 0) continue;
    slotOf_[g] = static_cast<std::uint32_t>(gramCount_.size());
    gramCount_.push_back(counts[g]);
    const std::uint32_t listed = perGram[g];
    perGram[g] = listStart_.back();
    listStart_.push_back(listStart_.back() + listed);
  }
  counts = {};
  listed_.Reset(listStart_.back(), n);
  for (std::uint32_t e = 0; e < n; ++e) {
    for (std::uint32_t k = listedStart[e]; k < listedStart[e + 1]; ++k) {
      listed_.Set(perGram[listedGrams[k]]++, e);
    }
  }
}

// A stable counting sort by how many triples each shares, the most first: candidates arrive by
// form and by entry, which is the order among those that share as many.
std::vector<QuestionIndex::Candidate> QuestionIndex::MostShared(
    const std::vector<Candidate>& candidates, std::size_t most) {
  std::array<std::size_t, kMessageGrams + 2> at{};
  for (const Candidate& c : candidates) ++at[kMessageGrams + 1 - c.shared];
  for (std::size_t s = 1; s < at.size(); ++s) at[s] += at[s - 1];
  std::vector<Candidate> ordered(std::min(most, candidates.size()));
  for (const Candidate& c : candidates) {
    const std::size_t place = at[kMessageGrams - c.shared]++;
    if (place < ordered.size()) ordered[place] = c;
  }
  return ordered;
}

std::uint32_t QuestionIndex::Frequency(std::uint32_t gram) const {
  const std::uint32_t slot = slotOf_.empty() ? kNoSlot : slotOf_[gram];
  return slot == kNoSlot ? 0 : gramCount_[slot];
}

template <typename Visit>
void QuestionIndex::ForEachListed(std::uint32_t gram, std::size_t most, Visit visit) const {
  const std::uint32_t slot = slotOf_.empty() ? kNoSlot : slotOf_[gram];
  if (slot != kNoSlot) {
    const std::size_t i = slot;
    const std::size_t end = std::min<std::size_t>(listStart_[i + 1], listStart_[i] + most);
    for (std::size_t k = listStart_[i]; k < end; ++k) visit(listed_[k]);
  }
  const auto added = addedListed_.find(gram);
  if (added != addedListed_.end()) {
    for (std::uint32_t e : added->second) visit(e);
  }
}

void QuestionIndex::Collect(std::string_view form, std::uint32_t formIndex,
                            std::vector<Candidate>& candidates) const {
  std::vector<std::uint32_t> found;
  for (std::uint32_t gram :
       RarestGrams(form, kMessageGrams, [&](std::uint32_t g) { return Frequency(g); })) {
    ForEachListed(gram, kMostListed, [&](std::uint32_t e) { found.push_back(e); });
  }
  SortEntries(found, static_cast<std::uint32_t>(Size()));
  // Each entry once, with how many of the form's triples it is listed under.
  for (std::size_t i = 0; i < found.size();) {
    std::size_t j = i;
    while (j < found.size() && found[j] == found[i]) ++j;
    if (!replaced_[found[i]]) {
      candidates.push_back({static_cast<std::uint32_t>(j - i), formIndex, found[i]});
    }
    i = j;
  }
}

// The candidates of every form of the message are compared in one order, those that share the
// most triples with their form first: the question meant is usually met at once, in whichever
// form, and every comparison after it stops as soon as it cannot come closer.
std::optional<QuestionIndex::Match> QuestionIndex::Search(std::string_view message) {
  std::vector<std::string> forms = {question_form::Folded(message)};
  for (const auto form :
       {question_form::Repaired, question_form::Swapped, question_form::MinoritySwapped}) {
    std::string other = form(message);
    if (std::find(forms.begin(), forms.end(), other) == forms.end()) {
      forms.push_back(std::move(other));
    }
  }
  std::vector<Candidate> candidates;
  for (std::uint32_t f = 0; f < forms.size(); ++f) Collect(forms[f], f, candidates);
  candidates = MostShared(candidates, kMostCompared);
  std::vector<question_form::CharacterCounts> counts;
  for (const std::string& form : forms) counts.push_back(question_form::CountCharacters(form));
  std::optional<Match> best;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    FetchAhead(candidates, i, forms);
    const Candidate& c = candidates[i];
    double limit = allowance_[c.entry] / 2.0;
    if (best) limit = std::min(limit, best->distance);
    // The lengths, then the counts, rule out most candidates for a fraction of a comparison's
    // cost, the lengths without reading the form.
    if (LengthsApart(Form(c.entry), forms[c.form]) > limit) continue;
    if (question_form::DistanceBound(counts[c.form], Form(c.entry)) > limit) continue;
    const double d = question_form::TypoDistance(Form(c.entry), forms[c.form], limit);
    if (d > limit) continue;
    if (!best || d < best->distance || (d == best->distance && c.entry < best->entry)) {
      best = Match{c.entry, d};
    }
  }
  return best;
}

std::pair<Text, Text> QuestionIndex::Entry(std::uint32_t entry) const {
  if (const auto added = added_.find(entry); added != added_.end()) return added->second;
  std::string line;
  char buffer[4096];
  for (off_t at = lineAt_[entry];;) {
    const ssize_t got = ::pread(fd_, buffer, sizeof buffer, at);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    const std::string_view piece(buffer, static_cast<std::size_t>(got));
    const std::size_t lf = piece.find('\n');
    line.append(piece.substr(0, lf));
    if (lf != std::string_view::npos) break;
    at += got;
  }
  if (line.ends_with('\r')) line.pop_back();
  const std::size_t equals = line.find('=');
  if (equals == std::string::npos) return {};
  return {Text(line.substr(1, equals - 1)), Text(line.substr(equals + 1))};
}

void QuestionIndex::Update(const Text& question, const Text& answersText) {
  const std::string form = question_form::Folded(question.view());
  const std::string key = "?" + std::string(question.view());
  const auto rarest = RarestGrams(form, 1, [&](std::uint32_t g) { return Frequency(g); });
  // Whole lists: the entry of this very key must be found, however many share its triple.
  ForEachListed(rarest[0], listed_.size(), [&](std::uint32_t e) {
    if (replaced_[e] || Form(e) != form) return;
    const Text stored = Text("?") + Entry(e).first;
    if (stored.view().size() != key.size()) return;
    for (std::size_t i = 0; i < key.size(); ++i) {
      if (case_table::ToLower(stored.view()[i]) != case_table::ToLower(key[i])) return;
    }
    replaced_[e] = true;
  });
  if (!HoldsSeparator(answersText.view())) return;
  const std::uint32_t entry = static_cast<std::uint32_t>(Size());
  Add(form, 0);
  added_.emplace(entry, std::make_pair(question, answersText));
  for (std::uint32_t g : RarestGrams(form, ListedGrams(allowance_[entry]),
                                     [&](std::uint32_t g) { return Frequency(g); })) {
    addedListed_[g].push_back(entry);
  }
}

}  // namespace lexomat
