// Fuzz target: the letter operations, each compared with a straightforward form on fuzzed
// texts; none of them may raise, and none may touch the object's fields.
#include <algorithm>
#include <array>
#include <cstdint>

#include "fuzz_check.h"
#include "fuzz_input.h"
#include "on_object.h"
#include "straight_text.h"
#include "toolkit/text.h"
#include "toolkit/vtext.h"

namespace {

using fuzz::CheckEqual;
using fuzz::OnObject;
using straight::Bytes;

constexpr std::string_view kAlphabet = "aAbB \xA8\xB8\xC0\xE0\xFF";  // a A b B blank Ё ё А а я

bool IsLatinLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

Truth StraightNaEnglishe(const Bytes& t) {
  return std::none_of(t.begin(), t.end(), [](char c) { return (c & 0x80) != 0; });
}

Truth StraightNaRuss(const Bytes& t) {
  return std::none_of(t.begin(), t.end(), IsLatinLetter);
}

// The lower-cased bytes sorted as signed 8-bit numbers.
Bytes StraightAnagramma(const Bytes& t) {
  Bytes s = straight::LowerCase(t);
  std::sort(s.begin(), s.end(), [](char a, char b) {
    return static_cast<signed char>(a) < static_cast<signed char>(b);
  });
  return s;
}

Bytes StraightBezPovtorov(const Bytes& t, bool ignoreCase) {
  std::array<bool, 256> seen{};
  Bytes out;
  for (char c : ignoreCase ? straight::LowerCase(t) : t) {
    auto& was = seen[static_cast<unsigned char>(c)];
    if (!was) out += c;
    was = true;
  }
  return out;
}

// Every byte of bukvy, case not counting, occurs in text at least as often.
Truth StraightEstLiBukvy(const Bytes& text, const Bytes& bukvy) {
  std::array<int, 256> have{};
  for (char c : straight::LowerCase(text)) ++have[static_cast<unsigned char>(c)];
  for (char c : straight::LowerCase(bukvy)) {
    if (--have[static_cast<unsigned char>(c)] < 0) return 0;
  }
  return 1;
}

void CheckNaEnglishe(fuzz::Input& in) {
  const Text t = in.NextText(kAlphabet);
  CheckEqual(OnObject(in, [&](vText& v) { return v.NaEnglishe(t); }), StraightNaEnglishe(t.str()),
             "NaEnglishe");
}

void CheckNaRuss(fuzz::Input& in) {
  const Text t = in.NextText(kAlphabet);
  CheckEqual(OnObject(in, [&](vText& v) { return v.NaRuss(t); }), StraightNaRuss(t.str()),
             "NaRuss");
}

void CheckAnagramma(fuzz::Input& in) {
  const Text t = in.NextText(kAlphabet);
  CheckEqual(OnObject(in, [&](vText& v) { return v.Anagramma(t); }).str(),
             StraightAnagramma(t.str()), "Anagramma");
}

void CheckBezPovtorov(fuzz::Input& in) {
  const Text t = in.NextText(kAlphabet);
  const auto ignoreCase = in.Flag();
  CheckEqual(OnObject(in, [&](vText& v) { return v.BezPovtorov(t, ignoreCase); }).str(),
             StraightBezPovtorov(t.str(), ignoreCase != 0), "BezPovtorov");
}

void CheckEstLiBukvy(fuzz::Input& in) {
  const Text text = in.NextText(kAlphabet);
  const Text bukvy =
      in.Bool() ? Text(straight::UpperCase(StraightAnagramma(text.str())).substr(0, in.Choice(8)))
                : in.NextText(kAlphabet);
  CheckEqual(OnObject(in, [&](vText& v) { return v.EstLiBukvy(text, bukvy); }),
             StraightEstLiBukvy(text.str(), bukvy.str()), "EstLiBukvy");
}

using Check = void (*)(fuzz::Input&);
constexpr Check kChecks[] = {CheckNaEnglishe, CheckNaRuss, CheckAnagramma, CheckBezPovtorov,
                             CheckEstLiBukvy};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  kChecks[in.Choice(std::size(kChecks))](in);
  return 0;
}
