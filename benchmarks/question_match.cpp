// How well and how fast NaytiVopros finds the question a message means, side by side with what a
// bot author would otherwise use, SQLite's FTS5 with its trigram tokenizer ranked by similarity,
// on the same questions and queries. Measured on real sentences (scripts/question-corpus makes
// them from the development text): a tenth of them is kept out of every base, so that a query
// made from those asks a question the base does not hold.
//
//   question_match [--no-fts5] SENTENCES [SIZE ...]   (default sizes 1000 100000 1000000)
//
// A base of SIZE questions holds single sentences while there are enough, else pairs of them;
// each question's answer is another sentence. Queries are stored questions (or kept-out ones)
// typed as people type (Mangled): letters' case changed, punctuation and blanks changed, the
// other layout for some words, some letters by look-alikes of the other script, and one or two
// typos (a neighbouring key, a letter left out, doubled or swapped with the next). Printed per
// size: the share of queries whose meant question comes first, of kept-out queries that find
// nothing (every answer, with its distance, goes to answers-SIZE.txt beside the failures), the
// median and 99th percentile of one lookup (one core), the index's build time and memory, a lookup
// after another process's write and after the process's own; then the same for FTS5, and the safety
// cases at the largest size.
#include <malloc.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/question_index.h"
#include "base/vbot.h"
#include "benchmarks/words.h"
#include "toolkit/case_table.h"
#include "toolkit/cp1251.h"
#include "toolkit/question_form.h"

using namespace lexomat;

namespace {

using measure::Words;

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// Resident memory of the process, in bytes.
std::size_t Resident() {
  std::ifstream statm("/proc/self/statm");
  std::size_t size = 0, resident = 0;
  statm >> size >> resident;
  return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

struct Percentiles {
  double median, p99;
};

Percentiles Of(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return {times[times.size() / 2], times[times.size() * 99 / 100]};
}

// The keyboards written out once more here, so the measure does not lean on the library's table.
const std::string kQwerty = "`qwertyuiop[]asdfghjkl;'zxcvbnm,./~QWERTYUIOP{}ASDFGHJKL:\"ZXCVBNM<>?";
const std::string kJcuken =
    cp1251::FromUtf8("ёйцукенгшщзхъфывапролджэячсмитьбю.ЁЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭЯЧСМИТЬБЮ,").str();
// Look-alikes a spammer or a careless user types: Cyrillic letters and their Latin twins.
const std::string kCyrillicTwins = cp1251::FromUtf8("аеорсхуАЕОРСХКМТВН").str();
const std::string kLatinTwins = "aeopcxyAEOPCXKMTBH";

char Swap(char c, const std::string& from, const std::string& to) {
  const std::size_t at = from.find(c);
  return at == std::string::npos ? c : to[at];
}

bool IsRussian(unsigned char b) {
  return b >= 0xC0 || b == 0xA8 || b == 0xB8;
}
bool IsLatin(unsigned char b) {
  return (b | 0x20) >= 'a' && (b | 0x20) <= 'z';
}
bool IsLetter(char c) {
  return IsRussian(static_cast<unsigned char>(c)) || IsLatin(static_cast<unsigned char>(c));
}

// A key beside c's, in c's own layout.
char NeighbourKey(char c, std::mt19937& random) {
  static const char* const rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  const bool russian = IsRussian(static_cast<unsigned char>(c));
  const char latin = russian ? Swap(case_table::ToLower(c), kJcuken, kQwerty) : (c | 0x20);
  for (int r = 0; r < 3; ++r) {
    const std::string row = rows[r];
    const std::size_t at = row.find(latin);
    if (at == std::string::npos) continue;
    const std::size_t next = at == 0                ? 1
                             : at + 1 == row.size() ? at - 1
                                                    : at + (random() % 2 ? 1 : -1);
    return russian ? Swap(row[next], kQwerty, kJcuken) : row[next];
  }
  return c;
}

// One typo at a random letter: a neighbouring key, a letter left out, doubled, or swapped.
void Typo(std::string& s, std::mt19937& random) {
  std::vector<std::size_t> letters;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (IsLetter(s[i])) letters.push_back(i);
  }
  if (letters.empty()) return;
  const std::size_t at = letters[random() % letters.size()];
  switch (random() % 4) {
    case 0:
      s[at] = NeighbourKey(s[at], random);
      break;
    case 1:
      s.erase(at, 1);
      break;
    case 2:
      s.insert(at, 1, s[at]);
      break;
    default:
      if (at + 1 < s.size() && IsLetter(s[at + 1])) std::swap(s[at], s[at + 1]);
      break;
  }
}

// A word typed with the other layout active: each key gives what it gives there.
std::string OtherLayout(std::string word) {
  for (char& c : word) {
    const char latin = Swap(c, kJcuken, kQwerty);
    c = latin != c ? latin : Swap(c, kQwerty, kJcuken);
  }
  return word;
}

// A question as someone would type it: one or two typos; in a quarter of the queries the whole
// message in the other layout, in a quarter the layout switched from some word on, in a quarter
// one word in it; look-alikes of the other script for some letters; words' case changed (all
// small, all capitals, a capital first), punctuation dropped or added, blanks doubled.
std::string Mangled(const std::string& question, std::mt19937& random) {
  std::string typed = question;
  for (int t = 0, typos = 1 + random() % 2; t < typos; ++t) Typo(typed, random);
  const std::vector<std::string> words = Words(typed);
  std::size_t from = words.size(), to = words.size();
  switch (random() % 4) {
    case 0:
      from = 0;
      break;
    case 1:
      from = random() % words.size();
      break;
    case 2:
      from = random() % words.size(), to = from + 1;
      break;
  }
  std::string out;
  for (std::size_t i = 0; i < words.size(); ++i) {
    std::string word = words[i];
    const unsigned roll = random() % 100;
    if (roll < 10) {
      for (char& c : word) c = case_table::ToLower(c);
    } else if (roll < 15) {
      for (char& c : word) c = case_table::ToUpper(c);
    } else if (roll < 20 && !word.empty()) {
      word[0] = case_table::ToUpper(word[0]);
    }
    if (i >= from && i < to) {
      word = OtherLayout(word);
    } else if (random() % 10 == 0) {
      for (char& c : word) {
        if (random() % 3 == 0) c = Swap(c, kCyrillicTwins, kLatinTwins);
      }
    }
    if (random() % 5 == 0 && !word.empty() && (word.back() == ',' || word.back() == '.')) {
      word.pop_back();
    }
    if (!out.empty()) out += random() % 8 == 0 ? "  " : " ";
    out += word;
  }
  if (random() % 3 == 0) out += random() % 2 ? "?!" : "...";
  return out;
}

// The sentences that a base may hold: none with "=", "|" or a line break.
std::vector<std::string> ReadSentences(const char* path) {
  std::ifstream in(path);
  std::vector<std::string> sentences;
  for (std::string line; std::getline(in, line);) {
    const std::string s = cp1251::FromUtf8(line).str();
    if (s.find_first_of("=|[\r") == std::string::npos) sentences.push_back(s);
  }
  return sentences;
}

struct Corpus {
  std::vector<std::string> stored, keptOut;
};

Corpus Split(std::vector<std::string> sentences) {
  std::mt19937 random(1);
  std::shuffle(sentences.begin(), sentences.end(), random);
  Corpus c;
  const std::size_t out = sentences.size() / 10;
  c.keptOut.assign(sentences.begin(), sentences.begin() + out);
  c.stored.assign(sentences.begin() + out, sentences.end());
  return c;
}

// n distinct questions from pool: single sentences while there are enough, else pairs.
std::vector<std::string> Questions(const std::vector<std::string>& pool, std::size_t n,
                                   std::mt19937& random) {
  std::vector<std::string> questions;
  if (n * 2 <= pool.size()) {
    std::vector<std::string> copy = pool;
    std::shuffle(copy.begin(), copy.end(), random);
    copy.resize(n);
    return copy;
  }
  std::set<std::pair<std::size_t, std::size_t>> used;
  while (questions.size() < n) {
    const std::size_t a = random() % pool.size(), b = random() % pool.size();
    if (a == b || !used.emplace(a, b).second) continue;
    questions.push_back(pool[a] + " " + pool[b]);
  }
  return questions;
}

// The base file as the base writes it: sections by key length, 1988 keys each.
void WriteBase(const std::filesystem::path& path, const std::vector<std::string>& questions,
               const std::vector<std::string>& answers) {
  std::map<std::size_t, std::vector<std::size_t>> byLength;
  for (std::size_t i = 0; i < questions.size(); ++i) byLength[questions[i].size() + 1].push_back(i);
  std::string bytes;
  for (const auto& [length, ids] : byLength) {
    for (std::size_t k = 0; k < ids.size(); ++k) {
      if (k % 1988 == 0)
        bytes += "[" + std::to_string(length) + "_" + std::to_string(k / 1988) + "]\r\n";
      bytes += "?" + questions[ids[k]] + "=" + answers[ids[k]] + "|\r\n";
    }
  }
  std::ofstream(path, std::ios::binary) << bytes;
}

struct Outcome {
  double meantFirst, keptOutNothing;
  Percentiles lookup;
};

// Runs find on every query: the meant ones must give their question, the kept-out ones nothing.
Outcome Measure(const std::vector<std::pair<std::string, std::string>>& meant,
                const std::vector<std::string>& keptOut,
                const std::function<std::optional<std::string>(const std::string&)>& find,
                std::vector<std::string>* failures = nullptr) {
  std::vector<double> times;
  std::size_t right = 0, nothing = 0;
  for (const auto& [query, question] : meant) {
    const auto start = Clock::now();
    const auto found = find(query);
    times.push_back(Ms(Clock::now() - start));
    if (found && *found == question) {
      ++right;
    } else if (failures) {
      failures->push_back("meant  " + cp1251::ToUtf8(Text(query)) + "  ->  " +
                          (found ? cp1251::ToUtf8(Text(*found)) : "nothing") + "  (" +
                          cp1251::ToUtf8(Text(question)) + ")");
    }
  }
  for (const std::string& query : keptOut) {
    const auto start = Clock::now();
    const auto found = find(query);
    times.push_back(Ms(Clock::now() - start));
    if (!found) {
      ++nothing;
    } else if (failures) {
      failures->push_back("absent " + cp1251::ToUtf8(Text(query)) + "  ->  " +
                          cp1251::ToUtf8(Text(*found)));
    }
  }
  return {100.0 * right / meant.size(), 100.0 * nothing / keptOut.size(), Of(times)};
}

// FTS5 with the trigram tokenizer (case folded), as a bot author would set it up: the rows that
// share the query's trigrams ranked by bm25, the first 20 then ranked by the share of trigrams
// they have in common with the query, the best taken when it shares at least half.
class Fts5 {
 public:
  explicit Fts5(const std::vector<std::string>& questions) {
    sqlite3_open(":memory:", &db_);
    Exec("CREATE VIRTUAL TABLE q USING fts5(question, tokenize = 'trigram')");
    Exec("BEGIN");
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db_, "INSERT INTO q(rowid, question) VALUES (?, ?)", -1, &insert, nullptr);
    for (std::size_t i = 0; i < questions.size(); ++i) {
      const std::string utf8 = cp1251::ToUtf8(Text(questions[i]));
      sqlite3_bind_int64(insert, 1, static_cast<sqlite3_int64>(i));
      sqlite3_bind_text(insert, 2, utf8.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_step(insert);
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    Exec("COMMIT");
    sqlite3_prepare_v2(db_, "SELECT rowid, question FROM q WHERE q MATCH ? ORDER BY rank LIMIT 20",
                       -1, &select_, nullptr);
  }
  ~Fts5() {
    sqlite3_finalize(select_);
    sqlite3_close(db_);
  }

  std::optional<std::string> Find(const std::string& message) {
    const std::string folded = question_form::Folded(message);
    const std::set<std::string> grams = Grams(cp1251::ToUtf8(Text(folded)));
    if (grams.empty()) return std::nullopt;
    std::string match;
    for (const std::string& g : grams) {
      if (g.find('"') != std::string::npos) continue;
      match += (match.empty() ? "\"" : " OR \"") + g + "\"";
    }
    sqlite3_bind_text(select_, 1, match.c_str(), -1, SQLITE_TRANSIENT);
    std::optional<std::string> best;
    double bestShare = 0.5;
    while (sqlite3_step(select_) == SQLITE_ROW) {
      const std::string row = reinterpret_cast<const char*>(sqlite3_column_text(select_, 1));
      const std::set<std::string> theirs =
          Grams(cp1251::ToUtf8(Text(question_form::Folded(cp1251::FromUtf8(row).str()))));
      std::size_t common = 0;
      for (const std::string& g : grams) common += theirs.count(g);
      const double share = 2.0 * common / (grams.size() + theirs.size());
      if (share > bestShare) bestShare = share, best = cp1251::FromUtf8(row).str();
    }
    sqlite3_reset(select_);
    return best;
  }

 private:
  void Exec(const char* sql) { sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

  // The trigrams of UTF-8 text, by characters.
  static std::set<std::string> Grams(const std::string& utf8) {
    std::vector<std::string> chars;
    for (std::size_t i = 0; i < utf8.size();) {
      std::size_t n = 1;
      while (i + n < utf8.size() && (static_cast<unsigned char>(utf8[i + n]) & 0xC0) == 0x80) ++n;
      chars.push_back(utf8.substr(i, n));
      i += n;
    }
    std::set<std::string> grams;
    for (std::size_t i = 0; i + 3 <= chars.size(); ++i)
      grams.insert(chars[i] + chars[i + 1] + chars[i + 2]);
    return grams;
  }

  sqlite3* db_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
};

// The question found for message; each answer, with its distance, also into answers, so that two
// builds' answers to the same queries can be compared line by line.
std::optional<std::string> QuestionOf(vBot& bot, const std::string& message,
                                      std::ostream& answers) {
  const auto found = bot.NaytiVopros(Text(message));
  if (!found) {
    answers << "-\n";
    return std::nullopt;
  }
  answers << found->distance << ' ' << cp1251::ToUtf8(found->question) << '\n';
  return std::string(found->question.view());
}

double TimedLookup(vBot& bot, const std::string& message) {
  const auto start = Clock::now();
  bot.NaytiVopros(Text(message));
  return Ms(Clock::now() - start);
}

void Row(const char* who, const Outcome& o) {
  std::printf(
      "  %-8s meant first %6.2f%%   kept-out nothing %6.2f%%   lookup median %.3f ms, p99 %.3f "
      "ms\n",
      who, o.meantFirst, o.keptOutNothing, o.lookup.median, o.lookup.p99);
}

// The safety cases on the bot's base: how long each message takes.
void Safety(vBot& bot, const std::string& sample) {
  std::string kib;
  while (kib.size() < 1024) kib += sample + " ";
  kib.resize(1024);
  std::string mib;
  while (mib.size() < (1 << 20)) mib += sample + " ";
  mib.resize(1 << 20);
  std::string everyByte;
  for (int b = 0; b < 256; ++b) everyByte += static_cast<char>(b);
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"empty", ""},
      {"punctuation only", "?!.,;:-()"},
      {"every byte value", everyByte},
      {"1 KiB", kib},
      {"1 MiB", mib},
  };
  for (const auto& [name, message] : cases) {
    std::vector<double> times;
    for (int i = 0; i < 5; ++i) times.push_back(TimedLookup(bot, message));
    std::printf("  %-18s median %.3f ms\n", name, Of(times).median);
  }
}

void MeasureSize(const Corpus& corpus, std::size_t size, const std::filesystem::path& folder,
                 bool withFts5) {
  std::mt19937 random(static_cast<unsigned>(size));
  const std::vector<std::string> questions = Questions(corpus.stored, size, random);
  std::vector<std::string> answers;
  for (std::size_t i = 0; i < size; ++i)
    answers.push_back(corpus.stored[random() % corpus.stored.size()]);
  const std::filesystem::path path = folder / ("base-" + std::to_string(size) + ".ini");
  WriteBase(path, questions, answers);
  const std::size_t fileBytes = std::filesystem::file_size(path);

  const std::size_t queries = 2000;
  std::vector<std::pair<std::string, std::string>> meant;
  for (std::size_t i = 0; i < queries; ++i) {
    const std::string& q = questions[random() % questions.size()];
    meant.emplace_back(Mangled(q, random), q);
  }
  const std::vector<std::string> absentQuestions =
      Questions(corpus.keptOut, std::min(queries, size), random);
  std::vector<std::string> keptOut;
  for (const std::string& q : absentQuestions) keptOut.push_back(Mangled(q, random));

  std::printf("%zu questions (%s), base file %.1f MiB\n", size,
              size * 2 <= corpus.stored.size() ? "sentences" : "pairs of sentences",
              fileBytes / 1048576.0);
  // What the heap holds freed goes back first, so that the difference is the index's alone (the
  // index gives back its own scratch the same way).
  malloc_trim(0);
  const std::size_t before = Resident();
  auto start = Clock::now();
  auto index = std::make_unique<QuestionIndex>(path);
  const double build = Ms(Clock::now() - start);
  const std::size_t memory = Resident() - before;
  index.reset();
  std::printf("  index built in %.0f ms, %.1f MiB resident (%.2f of the file)\n", build,
              memory / 1048576.0, static_cast<double>(memory) / fileBytes);

  vBot bot;
  bot.base = std::make_unique<vDataForBase>(Text(path.string()));
  bot.NaytiVopros(Text("x"));
  std::vector<std::string> failures;
  std::ostringstream answered;
  Row("Lexomat",
      Measure(
          meant, keptOut, [&](const std::string& m) { return QuestionOf(bot, m, answered); },
          &failures));

  // Another process writes: the next lookup reads the file afresh.
  const pid_t child = fork();
  if (child == 0) {
    vBot other;
    other.base = std::make_unique<vDataForBase>(Text(path.string()));
    other.AddVoprosOtvet(Text("written by another process"), Text("yes"));
    _exit(0);
  }
  waitpid(child, nullptr, 0);
  std::printf("  lookup after another process's write %.0f ms\n", TimedLookup(bot, meant[0].first));
  std::vector<double> own, ordinary;
  for (int i = 0; i < 20; ++i) {
    bot.AddVoprosOtvet(Text("own question " + std::to_string(i)), Text("yes"));
    own.push_back(TimedLookup(bot, meant[i + 1].first));
    ordinary.push_back(TimedLookup(bot, meant[i + 1].first));
  }
  std::printf("  lookup after its own write: median %.3f ms (the same lookup again %.3f ms)\n",
              Of(own).median, Of(ordinary).median);

  Safety(bot, questions[0]);
  std::ofstream failed(folder / ("failures-" + std::to_string(size) + ".txt"));
  for (const std::string& f : failures) failed << f << '\n';
  std::ofstream(folder / ("answers-" + std::to_string(size) + ".txt")) << answered.str();
  std::filesystem::remove(path);
  if (!withFts5) return;
  start = Clock::now();
  Fts5 fts(questions);
  std::printf("  FTS5 table built in %.0f ms\n", Ms(Clock::now() - start));
  // FTS5 takes a hundred times as long and more: a part of the queries, the first of them.
  const std::size_t part = std::min<std::size_t>(size >= 1000000 ? 100 : 400, keptOut.size());
  Row("FTS5",
      Measure({meant.begin(), meant.begin() + part}, {keptOut.begin(), keptOut.begin() + part},
              [&](const std::string& m) { return fts.Find(m); }));
}

}  // namespace

int main(int argc, char** argv) {
  const bool withFts5 = !(argc > 1 && std::string(argv[1]) == "--no-fts5");
  if (!withFts5) --argc, ++argv;
  if (argc < 2) {
    std::cerr << "usage: question_match [--no-fts5] SENTENCES [SIZE ...]\n";
    return 2;
  }
  std::vector<std::size_t> sizes;
  for (int i = 2; i < argc; ++i) sizes.push_back(std::stoul(argv[i]));
  if (sizes.empty()) sizes = {1000, 100000, 1000000};
  const Corpus corpus = Split(ReadSentences(argv[1]));
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "question_match";
  std::filesystem::create_directories(folder);
  std::printf("%zu sentences stored, %zu kept out; failures in %s\n", corpus.stored.size(),
              corpus.keptOut.size(), folder.c_str());
  for (std::size_t size : sizes) MeasureSize(corpus, size, folder, withFts5);
}
