// Look-alike folding on 1 MiB of Russian and English text: without any look-alike (the common
// case, which must run at 100 MB/s or more), and with one letter in fifty hidden.
#include <benchmark/benchmark.h>

#include <string>

#include "unicode/lookalike_folding.h"

namespace {

std::string Text(bool with_lookalikes) {
  const std::string plain = "Привет, как дела? Сегодня хорошая погода. Hello, world! ";
  const std::string hidden = "Пρивет, как дeлa? Сегодня хοрошая ｐогода. Ηello, wοrld! ";
  std::string text;
  for (int i = 0; text.size() < (1 << 20); ++i)
    text += with_lookalikes && i % 4 == 0 ? hidden : plain;
  return text;
}

void BM_Fold(benchmark::State& state) {
  const std::string text = Text(state.range(0) != 0);
  for (auto _ : state) benchmark::DoNotOptimize(lookalike_folding::Fold(text));
  state.SetBytesProcessed(state.iterations() * static_cast<long>(text.size()));
}
BENCHMARK(BM_Fold)->ArgName("with_lookalikes")->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
