// FixLayout on chat messages of about 1 KiB: all typed right, all in the wrong layout, and
// mixed word by word; and the resident memory the word data takes once a message has touched
// it. The figures to meet are at most 20 µs a 1 KiB message and 30 MiB of resident data.
#include <benchmark/benchmark.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "toolkit/cp1251.h"
#include "toolkit/vtext.h"

using namespace lexomat;

namespace {

// Sentences of a chat, each as typed right and as typed with the other keyboard.
const char* const kSentences[][2] = {
    {"Привет, как дела?", "Ghbdtn? rfr ltkf&"},
    {"Сегодня вечером пойдём в кино.", "Ctujlyz dtxthjv gjql`v d rbyj/"},
    {"Я не успел прочитать твоё сообщение, напиши ещё раз.",
     "Z yt ecgtk ghjxbnfnm ndj` cjj,otybt? yfgbib to` hfp/"},
    {"Hello, how are you?", "Руддщб рщц фку нщг,"},
    {"The meeting is at five o'clock tomorrow.", "Еру ьууештп шы фе ашму щэсдщсл ещьщккщцю"},
    {"Ссылка на документ: https://example.com/doc, пароль 1234.",
     "Ccskrf yf ljrevtyn^ https://example.com/doc, gfhjkm 1234/"},
    {"Позвони Dmitry, он знает, где ключи :)", "Gjpdjyb Dmitry? jy pyftn? ult rk.xb :)"},
};

enum Kind { kRight, kWrong, kMixed };

Text Message(Kind kind) {
  std::mt19937 random(11);
  std::string message;
  for (int i = 0; message.size() < 1024; ++i) {
    const auto& s = kSentences[i % std::size(kSentences)];
    const int form = kind == kRight ? 0 : kind == kWrong ? 1 : static_cast<int>(random() % 2);
    message += cp1251::FromUtf8(s[form]).str() + ' ';
  }
  return Text(std::move(message));
}

void BM_FixLayout(benchmark::State& state) {
  const Text message = Message(static_cast<Kind>(state.range(0)));
  vText v;
  for (auto _ : state) benchmark::DoNotOptimize(v.FixLayout(message));
  state.SetBytesProcessed(state.iterations() * message.Length());
  state.counters["message_bytes"] = message.Length();
}
BENCHMARK(BM_FixLayout)->ArgName("right0_wrong1_mixed2")->Arg(kRight)->Arg(kWrong)->Arg(kMixed);

// The process's resident memory in KiB, from /proc/self/status.
long ResidentKiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// Messages of every word the data holds would touch all of it; random words touch its pages
// evenly, so a few thousand of them bound what resident data the repair can take.
void BM_ResidentData(benchmark::State& state) {
  const long before = ResidentKiB();
  std::mt19937 random(5);
  std::string words;
  for (int i = 0; i < 200000; ++i) {
    for (int k = 0; k < 6; ++k) words += static_cast<char>('a' + random() % 26);
    words += ' ';
  }
  const Text message(std::move(words));
  vText v;
  for (auto _ : state) benchmark::DoNotOptimize(v.FixLayout(message));
  state.counters["resident_MiB"] = static_cast<double>(ResidentKiB() - before) / 1024;
}
BENCHMARK(BM_ResidentData)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
