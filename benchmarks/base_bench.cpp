// The bot's operations on bases of 1,000 to 1,000,000 questions of one key length, each measured
// against the input and output it cannot avoid, timed in turn with it in the same iterations so
// that the shared machine's noise falls on both alike:
// - x_plain_read: the operation's time over that of one plain read of the same file into a
//   buffer of the benchmark's own, reused and so already faulted in;
// - x_floor (changing operations): over that of one plain read plus one fsynced atomic
//   replacement of a file of the same size;
// - peak_x_file and peak_MiB: the growth of the process's peak resident memory during one run of
//   the operation, as a multiple of the file's size and in MiB.
// Bases are written directly as files, in sections of 1988 keys named as the base names them, in
// a temporary folder under TMPDIR.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/key_line_search.h"
#include "base/vbot.h"
#include "base/whole_file.h"
#include "toolkit/cp1251.h"

using namespace lexomat;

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

// The whole file's bytes, read afresh.
std::string FileBytes(const std::filesystem::path& path) {
  return std::string(ReadWholeFileBuffer(path).bytes.view());
}

// The floor of a read: the whole file read into a buffer of its own that every read reuses,
// faulted in by a first read before any timing, so that the floor pays for the read alone and
// shares no storage with the library.
class PlainReader {
 public:
  explicit PlainReader(const std::filesystem::path& path) { Read(path); }

  std::string_view Read(const std::filesystem::path& path) {
    ReadWholeFileInto(path, buffer_);
    return buffer_.view();
  }

 private:
  ByteBuffer buffer_;
};

// The floor of every changing operation: one plain read, then the same bytes written to a new
// file, flushed and renamed over the old one.
void PlainReadAndReplace(PlainReader& reader, const std::filesystem::path& path) {
  const std::filesystem::path temporary = path.string() + ".new";
  const std::string_view bytes = reader.Read(path);
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  benchmark::DoNotOptimize(::write(fd, bytes.data(), bytes.size()));
  ::fsync(fd);
  ::close(fd);
  ::rename(temporary.c_str(), path.c_str());
}

// The floor's own file, a copy of the base of that many questions.
std::filesystem::path FloorFile(int questions) {
  const std::filesystem::path path =
      BenchFolder().path() / ("replace" + std::to_string(questions) + ".ini");
  WriteBytes(path, FileBytes(BaseFile(questions)));
  return path;
}

template <typename Work>
double SecondsOf(Work work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM"); 0 when it cannot be read.
double StatusKiB(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with(field + ":")) return std::atof(line.c_str() + field.size() + 1);
  }
  return 0;
}

// Reports how far one run of work raises the peak resident memory above what the process holds
// before it. Free heap memory is given back first and the peak is reset, so memory that work
// takes counts even where it reuses what was freed earlier.
template <typename Work>
void ReportPeakMemory(benchmark::State& state, const std::filesystem::path& path, Work work) {
  ::malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
  const double before = StatusKiB("VmRSS");
  work();
  const double growth = (StatusKiB("VmHWM") - before) * 1024.0;
  state.counters["peak_MiB"] = growth / (1024.0 * 1024.0);
  state.counters["peak_x_file"] = growth / static_cast<double>(std::filesystem::file_size(path));
}

// The sums of the measured times, for the ratio counters.
struct Timings {
  double operation = 0;
  double plainRead = 0;
  double floor = 0;
};

void ReportRatios(benchmark::State& state, const std::filesystem::path& path, const Timings& t) {
  if (t.plainRead > 0) state.counters["x_plain_read"] = t.operation / t.plainRead;
  if (t.floor > 0) state.counters["x_floor"] = t.operation / t.floor;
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
  PlainReader reader(path);
  for (auto _ : state) benchmark::DoNotOptimize(reader.Read(path));
}

void BM_PlainReadAndReplace(benchmark::State& state) {
  const std::filesystem::path path = FloorFile(static_cast<int>(state.range(0)));
  PlainReader reader(path);
  for (auto _ : state) PlainReadAndReplace(reader, path);
}

void BM_GetOtvet(benchmark::State& state) {
  const auto& path = BaseFile(static_cast<int>(state.range(0)));
  vBot bot = BotOn(path);
  PlainReader reader(path);
  // The first question lies in section 0, the end of the walk down from the last section. Asked
  // again and again, it is read from the file only while the file's version is too recent to keep
  // its skim.
  const Text question(Question(0));
  ReportPeakMemory(state, path, [&] { benchmark::DoNotOptimize(bot.GetOtvet(question)); });
  Timings t;
  for (auto _ : state) {
    t.operation += SecondsOf([&] { benchmark::DoNotOptimize(bot.GetOtvet(question)); });
    state.PauseTiming();
    t.plainRead += SecondsOf([&] { benchmark::DoNotOptimize(reader.Read(path)); });
    state.ResumeTiming();
  }
  ReportRatios(state, path, t);
}

// What bounds a read that looks at every byte of the file: the file read in the chunks of a
// skim, alone, with one pass over each chunk while it is still in the cache, and with the key
// line search over each, against the plain read. A question never asked before costs such a
// read with the key line search, the header lines and the few lines kept.
template <typename Look>
void ChunkedReadBenchmark(benchmark::State& state, Look look) {
  const auto& path = BaseFile(static_cast<int>(state.range(0)));
  PlainReader reader(path);
  std::size_t seen = 0;
  Timings t;
  for (auto _ : state) {
    t.operation += SecondsOf([&] {
      ReadableFile file(path);
      benchmark::DoNotOptimize(
          file.ReadLines([&](std::string_view lines) { seen += look(lines); }));
    });
    state.PauseTiming();
    t.plainRead += SecondsOf([&] { benchmark::DoNotOptimize(reader.Read(path)); });
    state.ResumeTiming();
  }
  benchmark::DoNotOptimize(seen);
  ReportRatios(state, path, t);
}

void BM_ReadInChunks(benchmark::State& state) {
  ChunkedReadBenchmark(state, [](std::string_view lines) { return lines.size(); });
}

// The pass: a byte that no base holds, looked for in every byte.
void BM_ReadInChunksAndOnePass(benchmark::State& state) {
  ChunkedReadBenchmark(state, [](std::string_view lines) { return lines.find('\x01'); });
}

// A key of the base's length that no line holds, so that every chunk is searched whole.
void BM_ReadInChunksAndKeySearch(benchmark::State& state) {
  const std::string key = "?" + std::string(Question(0).size(), 'z');
  ChunkedReadBenchmark(state, [&](std::string_view lines) { return FindKeyLine(lines, key); });
}

// Questions spread over all the sections, more of them than the base keeps skims of, asked in
// turn: every call reads the file, as a bot asked ever new questions does.
void BM_GetOtvetNewQuestions(benchmark::State& state) {
  const int questions = static_cast<int>(state.range(0));
  const auto& path = BaseFile(questions);
  vBot bot = BotOn(path);
  PlainReader reader(path);
  std::vector<Text> asked;
  for (int i = 0; i < 64; ++i) asked.emplace_back(Question(i * (questions / 64)));
  std::size_t next = 0;
  Timings t;
  for (auto _ : state) {
    const Text& question = asked[next++ % asked.size()];
    t.operation += SecondsOf([&] { benchmark::DoNotOptimize(bot.GetOtvet(question)); });
    state.PauseTiming();
    t.plainRead += SecondsOf([&] { benchmark::DoNotOptimize(reader.Read(path)); });
    state.ResumeTiming();
  }
  ReportRatios(state, path, t);
}

// Runs a changing operation on a fresh copy of the base each iteration, then a plain read and
// the floor on a fresh copy of the same size; only the operation is in the benchmark's time.
template <typename Operation>
void ChangingBenchmark(benchmark::State& state, Operation operation) {
  const int questions = static_cast<int>(state.range(0));
  const std::string content = FileBytes(BaseFile(questions));
  const std::filesystem::path path =
      BenchFolder().path() / ("work" + std::to_string(questions) + ".ini");
  const std::filesystem::path floor = FloorFile(questions);
  PlainReader reader(floor);
  vBot bot = BotOn(path);
  WriteBytes(path, content);
  ReportPeakMemory(state, path, [&] { benchmark::DoNotOptimize(operation(bot, questions)); });
  Timings t;
  for (auto _ : state) {
    state.PauseTiming();
    WriteBytes(path, content);
    state.ResumeTiming();
    t.operation += SecondsOf([&] { benchmark::DoNotOptimize(operation(bot, questions)); });
    state.PauseTiming();
    t.plainRead += SecondsOf([&] { benchmark::DoNotOptimize(reader.Read(floor)); });
    // Written afresh like the operation's file, so that both meet the same pending writeback.
    WriteBytes(floor, content);
    t.floor += SecondsOf([&] { PlainReadAndReplace(reader, floor); });
    state.ResumeTiming();
  }
  ReportRatios(state, BaseFile(questions), t);
}

void BM_AddVoprosOtvetNewQuestion(benchmark::State& state) {
  ChangingBenchmark(state, [](vBot& bot, int questions) {
    return bot.AddVoprosOtvet(Text(Question(questions)), Text("answer"));
  });
}

void BM_AddVoprosOtvetExistingQuestion(benchmark::State& state) {
  ChangingBenchmark(state, [](vBot& bot, int) {
    return bot.AddVoprosOtvet(Text(Question(0)), Text("fourth answer"));
  });
}

// The question moves to one without an entry; its three answers are added one by one.
void BM_EditVopros(benchmark::State& state) {
  ChangingBenchmark(state, [](vBot& bot, int questions) {
    return bot.EditVopros(Text(Question(0)), Text(Question(questions)));
  });
}

void BM_EditOtvet(benchmark::State& state) {
  ChangingBenchmark(state, [](vBot& bot, int) {
    return bot.EditOtvet(Text(Question(0)), Text("second answer"), Text("new answer"));
  });
}

void BM_DeleteVopros(benchmark::State& state) {
  ChangingBenchmark(state, [](vBot& bot, int) { return bot.DeleteVopros(Text(Question(0))); });
}

void BM_DeleteOtvet(benchmark::State& state) {
  ChangingBenchmark(state, [](vBot& bot, int) {
    return bot.DeleteOtvet(Text(Question(0)), Text("second answer"));
  });
}

// Real time decides the number of iterations: a changing operation waits for the disk far longer
// than it computes, and counting its processor time alone would repeat it for minutes. The
// largest base gets more time, so that its few iterations still average out some noise.
void Sizes(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMicrosecond)->UseRealTime();
  for (int questions : {1000, 10000, 100000}) b->Arg(questions);
}

void LargeSize(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(2.0)->Arg(1000000);
}

// Every benchmark at every size, in this order.
const bool kRegistered = [] {
  const std::pair<const char*, void (*)(benchmark::State&)> benchmarks[] = {
      {"BM_PlainRead", BM_PlainRead},
      {"BM_PlainReadAndReplace", BM_PlainReadAndReplace},
      {"BM_ReadInChunks", BM_ReadInChunks},
      {"BM_ReadInChunksAndOnePass", BM_ReadInChunksAndOnePass},
      {"BM_ReadInChunksAndKeySearch", BM_ReadInChunksAndKeySearch},
      {"BM_GetOtvet", BM_GetOtvet},
      {"BM_GetOtvetNewQuestions", BM_GetOtvetNewQuestions},
      {"BM_AddVoprosOtvetNewQuestion", BM_AddVoprosOtvetNewQuestion},
      {"BM_AddVoprosOtvetExistingQuestion", BM_AddVoprosOtvetExistingQuestion},
      {"BM_EditVopros", BM_EditVopros},
      {"BM_EditOtvet", BM_EditOtvet},
      {"BM_DeleteVopros", BM_DeleteVopros},
      {"BM_DeleteOtvet", BM_DeleteOtvet},
  };
  for (const auto& [name, function] : benchmarks) {
    benchmark::RegisterBenchmark(name, function)->Apply(Sizes);
    benchmark::RegisterBenchmark(name, function)->Apply(LargeSize);
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
