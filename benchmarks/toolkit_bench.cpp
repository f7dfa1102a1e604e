// The text toolkit's operations on 1 KiB, 1 MiB, 8 MiB and 64 MiB of mixed Cyrillic and Latin text,
// beside a memcpy of the same bytes into reused storage and into a fresh text, and a byte map into
// reused storage; and at 1 KiB on every vector target this processor runs. Bytes processed are the
// bytes of the text given to each call.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "toolkit/byte_map.h"
#include "toolkit/case_table.h"
#include "toolkit/cp1251.h"
#include "toolkit/cp1251_vectors.h"
#include "toolkit/cp1251_wide.h"
#include "toolkit/large_string.h"
#include "toolkit/lookalike_tables.h"
#include "toolkit/simd_target.h"
#include "toolkit/vtext.h"

using namespace lexomat;

namespace {

// Deterministic text of exactly n bytes: words of both alphabets and cases, blanks and "|".
Text MixedText(std::size_t n) {
  static const char* const kWords[] = {"Привет", "мир", "peku",   "Hello", "кот",  "ёлка",
                                       "WORLD",  "|",   "щука",   "TOP",   "1234", "гигиена",
                                       "cyxapb", "Ёж",  "ghbdtn", "мама",  "КОТ",  "слова"};
  std::vector<std::string> words;
  for (const char* w : kWords) words.push_back(cp1251::FromUtf8(w).str() + ' ');
  std::mt19937 random(7);
  std::string text;
  while (text.size() < n) text += words[random() % words.size()];
  text.resize(n);
  return Text(std::move(text));
}

// The same size of one byte class only, for the scans that stop at the first byte of the other.
Text Repeated(std::string_view unit, std::size_t n) {
  std::string text;
  while (text.size() < n) text += unit;
  text.resize(n);
  return Text(std::move(text));
}

const Text& Cached(std::map<std::size_t, Text>& cache, std::size_t n, Text (*make)(std::size_t)) {
  auto [it, inserted] = cache.try_emplace(n);
  if (inserted) it->second = make(n);
  return it->second;
}

const Text& Mixed(std::size_t n) {
  static std::map<std::size_t, Text> cache;
  return Cached(cache, n, MixedText);
}

const Text& SevenBit(std::size_t n) {
  static std::map<std::size_t, Text> cache;
  return Cached(cache, n,
                [](std::size_t size) { return Repeated("Hello world | peku TOP ", size); });
}

const Text& Cyrillic(std::size_t n) {
  static std::map<std::size_t, Text> cache;
  return Cached(cache, n, [](std::size_t size) {
    return Repeated(cp1251::FromUtf8("Привет мир | кот ёлка ").str(), size);
  });
}

// Russian prose in UTF-8 of about n bytes: Cyrillic words with Ё and ё, some Latin and digits,
// dashes, quotes of both kinds and punctuation.
std::string RussianProseText(std::size_t n) {
  static const char* const kWords[] = {"Привет,", "мир",  "—",     "«ёлка»", "“слово”", "и",
                                       "Ёж",      "–",    "hello", "2027",   "щука.",   "КОТ",
                                       "сказал:", "„да“", "время", "в",      "объём",   "(он)"};
  std::mt19937 random(9);
  std::string text;
  while (text.size() < n) (text += kWords[random() % std::size(kWords)]) += ' ';
  return text;
}

const std::string& RussianProse(std::size_t n) {
  static std::map<std::size_t, std::string> cache;
  auto [it, inserted] = cache.try_emplace(n);
  if (inserted) it->second = RussianProseText(n);
  return it->second;
}

// Runs op on the text for n = state.range(0) and reports the text's bytes as processed.
template <class Op>
void Measure(benchmark::State& state, const Text& text, Op op) {
  for (auto _ : state) benchmark::DoNotOptimize(op(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * text.Length());
}

std::size_t Size(const benchmark::State& state) {
  return static_cast<std::size_t>(state.range(0));
}

void BM_Memcpy(benchmark::State& state) {
  const Text& text = Mixed(Size(state));
  std::string target(text.view().size(), '\0');
  for (auto _ : state) {
    std::memcpy(target.data(), text.view().data(), text.view().size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * text.Length());
}

// The floor of an operation that returns a new text: a new text of the size, its storage reserved
// as the operations reserve their results and filled by memcpy. Beside the memcpy into reused
// storage it holds the fresh pages that a large result faults in.
void BM_FreshText(benchmark::State& state) {
  Measure(state, Mixed(Size(state)), [](const Text& t) {
    return Text(FilledString(
        t.view().size(), [&](char* out, std::size_t n) { std::memcpy(out, t.view().data(), n); }));
  });
}

// The lower case written into storage that every call reuses, as an entry point into the
// caller's buffer would write it: beside BM_FreshText, what a new result's pages cost a byte map.
void BM_LowerCaseIntoReused(benchmark::State& state) {
  const Text& text = Mixed(Size(state));
  std::string target(text.view().size(), '\0');
  for (auto _ : state) {
    MapBytes(case_table::LowerMap(), text.view().data(), target.data(), text.view().size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * text.Length());
}

void BM_ZamenitelFraz(benchmark::State& state) {
  const Text fraza = cp1251::FromUtf8("кот");
  const Text zamena = cp1251::FromUtf8("пёс");
  Measure(state, Mixed(Size(state)),
          [&](const Text& t) { return vText().ZamenitelFraz(t, fraza, zamena, 0); });
}

void BM_PoslednyayaFraza(benchmark::State& state) {
  Measure(state, Mixed(Size(state)),
          [](const Text& t) { return vText().PoslednyayaFraza(t, 100); });
}

// A phrase that does not occur: every start from 1 to the end is looked at.
void BM_PosOtDo(benchmark::State& state) {
  const Text fraza = cp1251::FromUtf8("котик");
  Measure(state, Mixed(Size(state)),
          [&](const Text& t) { return vText().PosOtDo(t, fraza, 1, 0xFFFFFFFF, 0); });
}

void BM_CountOtDo(benchmark::State& state) {
  const Text fraza = cp1251::FromUtf8("ко");
  Measure(state, Mixed(Size(state)),
          [&](const Text& t) { return vText().CountOtDo(t, fraza, 0, 0xFFFFFFFF, 0); });
}

// The end phrase does not occur: the part after the start phrase is searched to its end.
void BM_CutOtDo(benchmark::State& state) {
  Measure(state, Mixed(Size(state)),
          [](const Text& t) { return vText().CutOtDo(t, Text("|"), Text("zz")); });
}

// The delimiter lies at the middle: the text is searched to there and half of it is copied.
void BM_DoPosle(benchmark::State& state) {
  Text text = Mixed(Size(state));
  text[text.Length() / 2] = '#';
  Measure(state, text, [](const Text& t) { return vText().DoPosle(t, 1, Text("#")); });
}

// As DoPosle, and the text cut is a copy of the one measured, made in each call into one reused
// buffer, so that the figure holds the copy but not a fresh allocation's page faults.
void BM_CutDo(benchmark::State& state) {
  Text text = Mixed(Size(state));
  text[text.Length() / 2] = '#';
  Text rest;
  Measure(state, text, [&rest](const Text& t) {
    rest = t;
    return vText().CutDo(rest, Text("#"));
  });
}

// The last phrase does not occur, so the text is searched to its end.
void BM_FindFrazs(benchmark::State& state) {
  const Text frazy = cp1251::FromUtf8("кот|peku|zz|");
  Measure(state, Mixed(Size(state)),
          [&](const Text& t) { return vText().FindFrazs(t, frazy, Text("|")); });
}

void BM_Sravnit(benchmark::State& state) {
  const Text& text = Mixed(Size(state));
  const Text other = UpperCase(text);
  Measure(state, text, [&](const Text& t) { return vText().Sravnit(t, other, 1); });
}

// A 7-bit text: a Cyrillic byte would end the scan at once.
void BM_NaEnglishe(benchmark::State& state) {
  Measure(state, SevenBit(Size(state)), [](const Text& t) { return vText().NaEnglishe(t); });
}

// A text without Latin letters: a Latin letter would end the scan at once.
void BM_NaRuss(benchmark::State& state) {
  Measure(state, Cyrillic(Size(state)), [](const Text& t) { return vText().NaRuss(t); });
}

void BM_Anagramma(benchmark::State& state) {
  Measure(state, Mixed(Size(state)), [](const Text& t) { return vText().Anagramma(t); });
}

void BM_BezPovtorov(benchmark::State& state) {
  Measure(state, Mixed(Size(state)), [](const Text& t) { return vText().BezPovtorov(t, 1); });
}

// The letters are the text itself, so every count is compared to the end. Both texts are
// counted, so the bytes processed are both texts' bytes.
void BM_EstLiBukvy(benchmark::State& state) {
  const Text& text = Mixed(Size(state));
  for (auto _ : state) benchmark::DoNotOptimize(vText().EstLiBukvy(text, text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 2 * text.Length());
}

// Four letters, each wanted exactly as often as the text holds it, so that the answer is known
// only at the text's last one of them. Bytes processed are the text's.
void BM_EstLiBukvyFour(benchmark::State& state) {
  const Text& text = Mixed(Size(state));
  const std::string lower = LowerCase(text).str();
  const Text wanted = cp1251::FromUtf8("кот|");
  std::string letters;
  for (char letter : wanted.str()) {
    letters.append(static_cast<std::size_t>(std::count(lower.begin(), lower.end(), letter)),
                   letter);
  }
  const Text bukvy(std::move(letters));
  Measure(state, text, [&](const Text& t) { return vText().EstLiBukvy(t, bukvy); });
}

void BM_AntiAntibot(benchmark::State& state) {
  Measure(state, Mixed(Size(state)), [](const Text& t) {
    Truth changed = 0;
    return vText().AntiAntibot(t, changed, Text(kLookalikeFrom), Text(kLookalikeTo));
  });
}

// One call takes at most 84 source characters, since the buffer holds 254; the text is cut into
// 84-byte zero-terminated pieces beforehand and each piece goes into an emptied buffer.
void BM_Transliter(benchmark::State& state) {
  const Text& text = Mixed(Size(state));
  constexpr std::size_t kPiece = 84;
  std::vector<std::array<char, kPiece + 1>> pieces;
  for (std::size_t at = 0; at < text.view().size(); at += kPiece) {
    std::array<char, kPiece + 1> piece{};
    text.view().copy(piece.data(), kPiece, at);
    pieces.push_back(piece);
  }
  TransliterBuffer buffer{};
  for (auto _ : state) {
    for (const auto& piece : pieces) {
      buffer[0] = 0;
      vText().Transliter(piece.data(), buffer);
      benchmark::DoNotOptimize(buffer.data());
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * text.Length());
}

void BM_LowerCase(benchmark::State& state) {
  Measure(state, Mixed(Size(state)), [](const Text& t) { return LowerCase(t); });
}

void BM_UpperCase(benchmark::State& state) {
  Measure(state, Mixed(Size(state)), [](const Text& t) { return UpperCase(t); });
}

void BM_Caps(benchmark::State& state) {
  Measure(state, Mixed(Size(state)), [](const Text& t) { return vText().Caps(t); });
}

// Ukrainian text: its і, ї, є and ґ, in nearly every vector, are not mapped by the quick classes
// that serve Russian text, so every step takes the full ones: the case inversion's worst case.
void BM_CapsUkrainian(benchmark::State& state) {
  static std::map<std::size_t, Text> cache;
  const Text& text = Cached(cache, Size(state), [](std::size_t size) {
    return Repeated(cp1251::FromUtf8("Привіт світ, їжак і ґанок є ").str(), size);
  });
  Measure(state, text, [](const Text& t) { return vText().Caps(t); });
}

void BM_NotLang(benchmark::State& state) {
  Measure(state, Mixed(Size(state)), [](const Text& t) { return vText().NotLang(t); });
}

// The codec both ways on Russian prose; items processed are its characters.
void BM_FromUtf8(benchmark::State& state) {
  const std::string& utf8 = RussianProse(Size(state));
  for (auto _ : state) benchmark::DoNotOptimize(cp1251::FromUtf8(utf8));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                          cp1251::FromUtf8(utf8).Length());
}

void BM_ToUtf8(benchmark::State& state) {
  const Text text = cp1251::FromUtf8(RussianProse(Size(state)));
  for (auto _ : state) benchmark::DoNotOptimize(cp1251::ToUtf8(text));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * text.Length());
}

// Windows-1251 to UCS-2, as a str of two-byte characters is filled, into storage that every
// call reuses; items processed are characters.
void BM_WideOf(benchmark::State& state) {
  const Text text = cp1251::FromUtf8(RussianProse(Size(state)));
  std::vector<std::uint16_t> units(text.view().size());
  for (auto _ : state) {
    cp1251::WideOf(text.view().data(), text.view().size(), units.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * text.Length());
}

// UCS-2 to Windows-1251, as a str of two-byte characters is read, by the vector path that takes
// the common kinds (all of this prose), into storage that every call reuses; items processed are
// characters.
void BM_Ucs2CommonToBytes(benchmark::State& state) {
  const Text text = cp1251::FromUtf8(RussianProse(Size(state)));
  std::vector<std::uint16_t> units(text.view().size());
  cp1251::WideOf(text.view().data(), text.view().size(), units.data());
  std::string bytes(units.size(), '\0');
  for (auto _ : state) {
    benchmark::DoNotOptimize(cp1251::Ucs2CommonToBytes(units.data(), units.size(), bytes.data()));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * text.Length());
}

// A mask of the same length with every tenth byte a wildcard, matching to the end.
void BM_PoleChudes(benchmark::State& state) {
  const Text& text = Mixed(Size(state));
  Text mask = UpperCase(text);
  for (std::size_t i = 0; i < mask.str().size(); i += 10) mask.str()[i] = '.';
  Measure(state, text, [&](const Text& t) { return vText().PoleChudes(mask, t, '.', 0); });
}

// The byte maps, and the copies they are measured against, also at 8 MiB on every target.
bool IsByteMapOrCopy(std::string_view name) {
  for (std::string_view map :
       {"BM_Memcpy", "BM_FreshText", "BM_AntiAntibot", "BM_Transliter", "BM_LowerCase",
        "BM_UpperCase", "BM_Caps", "BM_CapsUkrainian", "BM_NotLang"}) {
    if (name == map) return true;
  }
  return false;
}

// Every benchmark at every size on the target the process chooses, then at 1 KiB on each target
// this processor runs, forced one by one ("BM_LowerCase/AVX2/1024"), where the cost of a call
// beside its bytes shows, and the byte maps at 8 MiB, where the kernels' rate shows.
const bool kRegistered = [] {
  const std::pair<const char*, void (*)(benchmark::State&)> benchmarks[] = {
      {"BM_Memcpy", BM_Memcpy},
      {"BM_FreshText", BM_FreshText},
      {"BM_LowerCaseIntoReused", BM_LowerCaseIntoReused},
      {"BM_ZamenitelFraz", BM_ZamenitelFraz},
      {"BM_PoslednyayaFraza", BM_PoslednyayaFraza},
      {"BM_PosOtDo", BM_PosOtDo},
      {"BM_CountOtDo", BM_CountOtDo},
      {"BM_CutOtDo", BM_CutOtDo},
      {"BM_DoPosle", BM_DoPosle},
      {"BM_CutDo", BM_CutDo},
      {"BM_FindFrazs", BM_FindFrazs},
      {"BM_Sravnit", BM_Sravnit},
      {"BM_NaEnglishe", BM_NaEnglishe},
      {"BM_NaRuss", BM_NaRuss},
      {"BM_Anagramma", BM_Anagramma},
      {"BM_BezPovtorov", BM_BezPovtorov},
      {"BM_EstLiBukvy", BM_EstLiBukvy},
      {"BM_EstLiBukvyFour", BM_EstLiBukvyFour},
      {"BM_AntiAntibot", BM_AntiAntibot},
      {"BM_Transliter", BM_Transliter},
      {"BM_LowerCase", BM_LowerCase},
      {"BM_UpperCase", BM_UpperCase},
      {"BM_Caps", BM_Caps},
      {"BM_CapsUkrainian", BM_CapsUkrainian},
      {"BM_NotLang", BM_NotLang},
      {"BM_PoleChudes", BM_PoleChudes},
      {"BM_FromUtf8", BM_FromUtf8},
      {"BM_ToUtf8", BM_ToUtf8},
      {"BM_WideOf", BM_WideOf},
      {"BM_Ucs2CommonToBytes", BM_Ucs2CommonToBytes},
  };
  for (const auto& [name, function] : benchmarks) {
    benchmark::RegisterBenchmark(name, function)
        ->Arg(1 << 10)
        ->Arg(1 << 20)
        ->Arg(8 << 20)
        ->Arg(64 << 20);
  }
  for (const SimdTarget& target : SimdTargetsHere()) {
    for (const auto& [name, function] : benchmarks) {
      const std::string forced = std::string(name) + "/" + SimdTargetName(target);
      auto* forcedBenchmark = benchmark::RegisterBenchmark(
          forced.c_str(), [target, function = function](benchmark::State& state) {
            ForceSimdTarget(target);
            function(state);
            ResetSimdTarget();
          });
      forcedBenchmark->Arg(1 << 10);
      if (IsByteMapOrCopy(name)) forcedBenchmark->Arg(8 << 20);
    }
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
