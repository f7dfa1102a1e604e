// Prints byte_class_covers.h's list: a class cover (see byte_classes.h) for each case table,
// found by simulated annealing over the row and column classes. For given classes the changes
// follow from the bytes: each byte ties the low change of its low class to the high change of its
// high class, and those ties are solved by union-find, counting the bytes that contradict them; a
// cover is found when none does. Takes up to a quarter of an hour; each cover is checked on all
// 256 bytes.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "toolkit/byte_classes.h"
#include "toolkit/case_table.h"
#include "toolkit/lookalike_tables.h"

using namespace lexomat;

namespace {

using Table = std::array<unsigned char, 256>;

// The classes apart: group 0 the low four bits, group 1 the high four.
struct Masks {
  std::uint8_t rows[2][16] = {}, columns[2][16] = {};
};

// Union-find over the low changes (0–15, and 16 for the low change that bit 7 makes zero) and
// the high changes (17–32), each node's value its root's combined with its offset.
class Ties {
 public:
  explicit Ties(bool xorChanges) : xor_(xorChanges) {
    for (int i = 0; i < kNodes; ++i) parent_[i] = i;
  }
  // Whether low + high = change (or low ^ high), with what is known; records it if new.
  bool Tie(int low, int high, std::uint8_t change) {
    const int a = Find(low), b = Find(17 + high);
    // value(low) - value(high) = change, as offsets: the high side is stored negated when adding.
    if (a == b) return Combine(offset_[low], Negate(offset_[17 + high])) == change;
    parent_[a] = b;
    offset_[a] = Combine(Combine(change, Negate(offset_[low])), offset_[17 + high]);
    return true;
  }
  // The change of a node, with the zero low change as the origin where it is tied to it.
  std::uint8_t Value(int node) {
    const int root = Find(node);
    const std::uint8_t origin = root == Find(16) ? offset_[16] : 0;
    const std::uint8_t v = Combine(offset_[node], Negate(origin));
    return node >= 17 ? Negate(v) : v;
  }

 private:
  static constexpr int kNodes = 33;
  std::uint8_t Combine(std::uint8_t a, std::uint8_t b) const {
    return static_cast<std::uint8_t>(xor_ ? a ^ b : a + b);
  }
  std::uint8_t Negate(std::uint8_t a) const { return static_cast<std::uint8_t>(xor_ ? a : -a); }
  int Find(int x) {
    if (parent_[x] == x) return x;
    const int root = Find(parent_[x]);
    offset_[x] = Combine(offset_[x], offset_[parent_[x]]);
    parent_[x] = root;
    return root;
  }
  bool xor_;
  int parent_[kNodes];
  std::uint8_t offset_[kNodes] = {};
};

struct Problem {
  std::uint8_t change[256];
  bool xorChanges;
};

// The low node of a byte's classes: 16 where bit 7 zeroes the low change.
int LowNode(int low, int high) {
  return (high & 8) ? 16 : low;
}

// The bytes that contradict the ties, the heavier ties made first; with classes, the changes.
int Contradictions(const Problem& p, const Masks& m, ByteClasses* classes = nullptr) {
  struct Key {
    int count = 0;
    int votes[256] = {};
  };
  // Zero between calls: each call clears what it counted.
  static Key keys[17][16];
  Key* keyOf[256];
  for (int x = 0; x < 256; ++x) {
    const int r = x >> 4, c = x & 15;
    const int high = m.rows[1][r] & m.columns[1][c];
    keyOf[x] = &keys[LowNode(m.rows[0][r] & m.columns[0][c], high)][high];
    ++keyOf[x]->count;
    ++keyOf[x]->votes[p.change[x]];
  }
  struct Vote {
    int low, high, count;
    std::uint8_t change;
  };
  std::vector<Vote> votes;
  int bad = 0;
  for (int low = 0; low < 17; ++low) {
    for (int high = 0; high < 16; ++high) {
      const Key& k = keys[low][high];
      if (k.count == 0) continue;
      int best = 0;
      for (int v = 1; v < 256; ++v) best = k.votes[v] > k.votes[best] ? v : best;
      bad += k.count - k.votes[best];
      votes.push_back({low, high, k.votes[best], static_cast<std::uint8_t>(best)});
    }
  }
  for (int x = 0; x < 256; ++x) {
    keyOf[x]->count = 0;
    keyOf[x]->votes[p.change[x]] = 0;
  }
  std::stable_sort(votes.begin(), votes.end(),
                   [](const Vote& a, const Vote& b) { return a.count > b.count; });
  Ties ties(p.xorChanges);
  for (const Vote& v : votes) {
    if (!ties.Tie(v.low, v.high, v.change)) bad += v.count;
  }
  if (classes != nullptr) {
    for (int i = 0; i < 16; ++i) {
      classes->rowClass[i] = static_cast<std::uint8_t>(m.rows[0][i] | m.rows[1][i] << 4);
      classes->columnClass[i] = static_cast<std::uint8_t>(m.columns[0][i] | m.columns[1][i] << 4);
      classes->lowChange[i] = ties.Value(i);
      classes->highChange[i] = ties.Value(17 + i);
    }
    classes->xorChanges = p.xorChanges;
  }
  return bad;
}

// Flips one bit of one class at a time, taking a worse choice with a chance that falls as the
// temperature does, restarting the cooling every eight million steps. With bitThreeUnused the
// low group has three bits, for the eleven-operation kernel. With unchangedRowsZero the rows
// that the table keeps whole keep class 0 (a smaller search, whose cover maps a table that keeps
// every byte from 0x80 up with an unmasked column lookup, see byte_classes.h).
bool Search(const Table& table, bool xorChanges, bool bitThreeUnused, bool unchangedRowsZero,
            unsigned seed, ByteClasses& found) {
  Problem p{{}, xorChanges};
  for (int x = 0; x < 256; ++x) {
    p.change[x] = static_cast<std::uint8_t>(xorChanges ? table[x] ^ x : table[x] - x);
  }
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> chance(0, 1);
  // The rows whose classes the search flips.
  std::vector<int> changedRows;
  for (int r = 0; r < 16; ++r) {
    bool changed = !unchangedRowsZero;
    for (int c = 0; c < 16; ++c) changed = changed || p.change[16 * r + c] != 0;
    if (changed) changedRows.push_back(r);
  }
  if (changedRows.empty()) changedRows.push_back(0);
  Masks m;
  int current = Contradictions(p, m);
  double temperature = 2.0;
  for (long step = 0; step < 400'000'000 && current > 0; ++step) {
    Masks next = m;
    const int group = static_cast<int>(random() % 2);
    const bool rows = random() % 2 != 0;
    const int i =
        rows ? changedRows[random() % changedRows.size()] : static_cast<int>(random() % 16);
    const auto bits = group == 0 && bitThreeUnused ? 3u : 4u;
    std::uint8_t& mask = rows ? next.rows[group][i] : next.columns[group][i];
    mask ^= static_cast<std::uint8_t>(1u << (random() % bits));
    const int cost = Contradictions(p, next);
    if (cost <= current || chance(random) < std::exp((current - cost) / temperature)) {
      m = next;
      current = cost;
    }
    temperature = std::max(0.05, 2.0 * (1 - static_cast<double>(step % 8'000'000) / 6e6));
  }
  if (current > 0) return false;
  Contradictions(p, m, &found);
  return ClassesMapLike(found, table);
}

void PrintList(const std::uint8_t (&values)[16]) {
  std::printf("{");
  for (int i = 0; i < 16; ++i) std::printf("0x%02X%s", values[i], i < 15 ? ", " : "");
  std::printf("}");
}

// What AntiAntibot makes of each byte with the bench's look-alike tables: each entry of from, in
// turn, replaces the byte it holds by the entry of to beside it.
Table LookalikeReplacement() {
  Table table{};
  for (int b = 0; b < 256; ++b) {
    unsigned char x = static_cast<unsigned char>(b);
    for (std::size_t j = 0; kLookalikeFrom[j] != 0; ++j) {
      if (x == static_cast<unsigned char>(kLookalikeFrom[j])) {
        x = static_cast<unsigned char>(kLookalikeTo[j]);
      }
    }
    table[b] = x;
  }
  return table;
}

}  // namespace

// With names, only the covers of those tables; "--seed=N" searches from seed N instead.
int main(int argc, char** argv) {
  long seedGiven = -1;
  struct Wanted {
    const char* name;
    Table table;
    bool xorChanges, bitThreeUnused, unchangedRowsZero;
    unsigned seed;  // one that finds a cover: within minutes, the look-alike one's in forty
  };
  // The case inversion's changes are symmetric under xor (a letter and its partner differ by the
  // same bits), where under addition they come in opposite pairs.
  const Wanted wanted[] = {
      {"lower-casing", case_table::kLower, false, true, false, 1},
      {"upper-casing", case_table::kUpper, false, true, false, 3},
      {"case inversion", case_table::kInverted, true, false, false, 5},
      {"look-alike replacement", LookalikeReplacement(), false, true, true, 11}};
  int names = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--seed=", 7) == 0) {
      seedGiven = std::atol(argv[i] + 7);
    } else {
      ++names;
    }
  }
  for (const Wanted& w : wanted) {
    bool named = names == 0;
    for (int i = 1; i < argc; ++i) named = named || std::strcmp(argv[i], w.name) == 0;
    if (!named) continue;
    ByteClasses c;
    const unsigned seed = seedGiven >= 0 ? static_cast<unsigned>(seedGiven) : w.seed;
    if (!Search(w.table, w.xorChanges, w.bitThreeUnused, w.unchangedRowsZero, seed, c)) {
      std::fprintf(stderr, "no cover found for %s\n", w.name);
      return 1;
    }
    std::printf("    // %s\n    {", w.name);
    for (const auto* list : {&c.rowClass, &c.columnClass, &c.lowChange, &c.highChange}) {
      PrintList(*list);
      std::printf(",\n     ");
    }
    std::printf("%s},\n", c.xorChanges ? "true" : "false");
  }
}
