// Fuzz target: the letter operations, each compared with the reference steps the toolkit's tests
// use, on fuzzed texts; none of them may raise, and none may touch the object's fields.
#include <cstdint>

#include "fuzz_check.h"
#include "fuzz_input.h"
#include "on_object.h"
#include "toolkit/testing/reference_steps.h"
#include "toolkit/text.h"
#include "toolkit/vtext.h"

using namespace lexomat;

namespace {

using fuzz::CheckEqual;
using fuzz::OnObject;

constexpr std::string_view kAlphabet = "aAbB \xA8\xB8\xC0\xE0\xFF";  // a A b B blank Ё ё А а я
// More letters than EstLiBukvy counts on vectors, so that its tally of every byte is met too.
constexpr std::string_view kManyLetters = "aAbBcCdDeEfFgGhH \xA8\xB8\xC0\xE0\xFF\xDF";

void CheckNaEnglishe(fuzz::Input& in) {
  const Text t = in.NextText(kAlphabet);
  CheckEqual(OnObject(in, [&](vText& v) { return v.NaEnglishe(t); }),
             reference_steps::NaEnglishe(t), "NaEnglishe");
}

void CheckNaRuss(fuzz::Input& in) {
  const Text t = in.NextText(kAlphabet);
  CheckEqual(OnObject(in, [&](vText& v) { return v.NaRuss(t); }), reference_steps::NaRuss(t),
             "NaRuss");
}

void CheckAnagramma(fuzz::Input& in) {
  const Text t = in.NextText(kAlphabet);
  CheckEqual(OnObject(in, [&](vText& v) { return v.Anagramma(t); }).str(),
             reference_steps::Anagramma(t).str(), "Anagramma");
}

void CheckBezPovtorov(fuzz::Input& in) {
  const Text t = in.NextText(kAlphabet);
  const auto ignoreCase = in.Flag();
  CheckEqual(OnObject(in, [&](vText& v) { return v.BezPovtorov(t, ignoreCase); }).str(),
             reference_steps::BezPovtorov(t, ignoreCase).str(), "BezPovtorov");
}

void CheckEstLiBukvy(fuzz::Input& in) {
  const std::string_view alphabet = in.Bool() ? kAlphabet : kManyLetters;
  const Text text = in.NextText(alphabet);
  const Text bukvy = in.Bool() ? Copy(UpperCase(reference_steps::Anagramma(text)), 1, in.Choice(16))
                               : in.NextText(alphabet);
  CheckEqual(OnObject(in, [&](vText& v) { return v.EstLiBukvy(text, bukvy); }),
             reference_steps::EstLiBukvy(text, bukvy), "EstLiBukvy");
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
