// The bot's operations on bases of 1,000, 10,000 and 100,000 questions of one key length, each
// beside one plain read of the same file (and, for the changing ones, beside a plain read and
// replacement of it, the input and output that an atomic write cannot avoid). The counter
// x_plain_read is the operation's time divided by the time of that read. Bases are written directly
// as files, in sections of 1988 keys named as the base names them, in a temporary folder under
// TMPDIR.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "base/vbot.h"
#include "base/whole_file.h"
#include "toolkit/cp1251.h"

namespace {

constexpr int kKeysPerSection = 1988;

// Question i, all of one length: "q0000042".
std::string Question(int i) {
  char question[16];
  std::snprintf(question, sizeof question, "q%07d", i);
  return question;
}

std::string BaseContent(int questions) {
  const std::string length = std::to_string(Question(0).size() + 1);
  std::string bytes;
  for (int i = 0; i < questions; ++i) {
    if (i % kKeysPerSection == 0)
      bytes += "[" + length + "_" + std::to_string(i / kKeysPerSection) + "]\r\n";
    bytes += "?" + Question(i) + "=first answer|second answer|third answer|\r\n";
  }
  return bytes;
}

class Folder {
 public:
  Folder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/lexomat-bench-XXXXXX";
    if (::mkdtemp(pattern.data())) path_ = pattern;
  }
  ~Folder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

const Folder& BenchFolder() {
  static const Folder folder;
  return folder;
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The base file of that many questions, written once per size.
const std::filesystem::path& BaseFile(int questions) {
  static std::map<int, std::filesystem::path> files;
  auto [it, inserted] = files.try_emplace(questions);
  if (inserted) {
    it->second = BenchFolder().path() / ("base" + std::to_string(questions) + ".ini");
    WriteBytes(it->second, BaseContent(questions));
  }
  return it->second;
}

// The whole file, read as every reader of a base file reads it.
std::string PlainRead(const std::filesystem::path& path) {
  return ReadWholeFile(path).bytes;
}

// Seconds of one plain read of the file: the best of several, so a cold first read is not it.
double PlainReadSeconds(const std::filesystem::path& path) {
  double best = 1e9;
  for (int i = 0; i < 20; ++i) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(PlainRead(path));
    best = std::min(
        best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

// Reports the operation's time per iteration over the plain read's time.
void ReportRatio(benchmark::State& state, const std::filesystem::path& path) {
  state.counters["x_plain_read"] =
      benchmark::Counter(PlainReadSeconds(path) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(std::filesystem::file_size(path)));
}

vBot BotOn(const std::filesystem::path& path) {
  vBot bot;
  bot.base = std::make_unique<vDataForBase>(Text(path.string()));
  return bot;
}

void BM_PlainRead(benchmark::State& state) {
  const auto& path = BaseFile(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(PlainRead(path));
  ReportRatio(state, path);
}

// The floor of every changing operation: one plain read, then the same bytes written to a new
// file, flushed and renamed over the old one.
void BM_PlainReadAndReplace(benchmark::State& state) {
  const int questions = static_cast<int>(state.range(0));
  const std::filesystem::path path =
      BenchFolder().path() / ("replace" + std::to_string(questions) + ".ini");
  const std::filesystem::path temporary = path.string() + ".new";
  WriteBytes(path, PlainRead(BaseFile(questions)));
  for (auto _ : state) {
    const std::string bytes = PlainRead(path);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    benchmark::DoNotOptimize(::write(fd, bytes.data(), bytes.size()));
    ::fsync(fd);
    ::close(fd);
    ::rename(temporary.c_str(), path.c_str());
  }
  ReportRatio(state, BaseFile(questions));
}

void BM_GetOtvet(benchmark::State& state) {
  const auto& path = BaseFile(static_cast<int>(state.range(0)));
  vBot bot = BotOn(path);
  // The first question lies in section 0, the end of the walk down from the last section.
  const Text question(Question(0));
  for (auto _ : state) benchmark::DoNotOptimize(bot.GetOtvet(question));
  ReportRatio(state, path);
}

// Runs a changing operation on a fresh copy of the base each iteration; the copying is not timed.
template <typename Operation>
void ChangingBenchmark(benchmark::State& state, Operation operation) {
  const int questions = static_cast<int>(state.range(0));
  const std::string content = PlainRead(BaseFile(questions));
  const std::filesystem::path path =
      BenchFolder().path() / ("work" + std::to_string(questions) + ".ini");
  vBot bot = BotOn(path);
  for (auto _ : state) {
    state.PauseTiming();
    WriteBytes(path, content);
    state.ResumeTiming();
    benchmark::DoNotOptimize(operation(bot, questions));
  }
  ReportRatio(state, BaseFile(questions));
}

void BM_AddVoprosOtvetNewQuestion(benchmark::State& state) {
  ChangingBenchmark(state, [](vBot& bot, int questions) {
    return bot.AddVoprosOtvet(Text(Question(questions)), "answer");
  });
}

void BM_AddVoprosOtvetExistingQuestion(benchmark::State& state) {
  ChangingBenchmark(
      state, [](vBot& bot, int) { return bot.AddVoprosOtvet(Text(Question(0)), "fourth answer"); });
}

void BM_DeleteOtvet(benchmark::State& state) {
  ChangingBenchmark(
      state, [](vBot& bot, int) { return bot.DeleteOtvet(Text(Question(0)), "second answer"); });
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_PlainRead)->Apply(Sizes);
BENCHMARK(BM_PlainReadAndReplace)->Apply(Sizes);
BENCHMARK(BM_GetOtvet)->Apply(Sizes);
BENCHMARK(BM_AddVoprosOtvetNewQuestion)->Apply(Sizes);
BENCHMARK(BM_AddVoprosOtvetExistingQuestion)->Apply(Sizes);
BENCHMARK(BM_DeleteOtvet)->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
