// Fuzz target: the phrase operations, each compared with the reference steps the toolkit's tests
// use, on fuzzed arguments; the range error is the only exception allowed, and only where the
// steps raise it too.
#include <cstdint>

#include "fuzz_check.h"
#include "fuzz_input.h"
#include "toolkit/testing/reference_steps.h"
#include "toolkit/text.h"
#include "toolkit/vtext.h"

using namespace lexomat;

namespace {

using fuzz::CheckEqual;

constexpr std::string_view kAlphabet = "abA\xC0\xE0|-";  // a b A А а | -

void CheckZamenitelFraz(fuzz::Input& in) {
  const Text text = in.NextText(kAlphabet);
  const Text fraza = in.PhraseOf(text, kAlphabet);
  const Text zamena = in.PhraseOf(text, kAlphabet);
  const auto caseSensitive = in.Flag();
  vText v;
  v.razdLen = in.Index();
  vText reference = v;
  const Text expected =
      reference_steps::ZamenitelFraz(reference, text, fraza, zamena, caseSensitive);
  CheckEqual(v.ZamenitelFraz(text, fraza, zamena, caseSensitive).str(), expected.str(),
             "ZamenitelFraz");
  CheckEqual(v.razdLen, reference.razdLen, "ZamenitelFraz razdLen");
}

void CheckPoslednyayaFraza(fuzz::Input& in) {
  const Text text = in.NextText();
  const std::uint32_t n = in.Bound();
  vText v;
  CheckEqual(v.PoslednyayaFraza(text, n).str(), reference_steps::PoslednyayaFraza(text, n).str(),
             "PoslednyayaFraza");
}

void CheckPosOtDo(fuzz::Input& in) {
  const Text text = in.NextText(kAlphabet);
  const Text fraza = in.PhraseOf(text, kAlphabet);
  const std::uint32_t from = in.Bound();
  const std::uint32_t to = in.Bound();
  const auto caseSensitive = in.Flag();
  vText v;
  CheckEqual(
      fuzz::Run([&] { return v.PosOtDo(text, fraza, from, to, caseSensitive); }),
      fuzz::Run([&] { return reference_steps::PosOtDo(text, fraza, from, to, caseSensitive); }),
      "PosOtDo");
}

void CheckCountOtDo(fuzz::Input& in) {
  const Text text = in.NextText(kAlphabet);
  const Text fraza = in.PhraseOf(text, kAlphabet);
  const std::uint32_t min = in.Bound();
  const std::uint32_t max = in.Bound();
  const auto caseSensitive = in.Flag();
  vText v;
  CheckEqual(
      fuzz::Run([&] { return v.CountOtDo(text, fraza, min, max, caseSensitive); }),
      fuzz::Run([&] { return reference_steps::CountOtDo(text, fraza, min, max, caseSensitive); }),
      "CountOtDo");
}

void CheckCutOtDo(fuzz::Input& in) {
  const Text text = in.NextText(kAlphabet);
  const Text fromFraza = in.PhraseOf(text, kAlphabet);
  const Text toFraza = in.PhraseOf(text, kAlphabet);
  vText v, reference;
  CheckEqual(v.CutOtDo(text, fromFraza, toFraza).str(),
             reference_steps::CutOtDo(reference, text, fromFraza, toFraza).str(), "CutOtDo");
  CheckEqual(v.razdLen, reference.razdLen, "CutOtDo razdLen");
}

void CheckFindFrazs(fuzz::Input& in) {
  const Text text = in.NextText(kAlphabet);
  const Text frazy = in.NextText(kAlphabet);
  const Text razd = in.PhraseOf(frazy, kAlphabet);
  vText v;
  v.pos = in.Index();
  v.razdLen = in.Index();
  vText reference = v;
  const TruthResult expected = reference_steps::FindFrazs(reference, text, frazy, razd);
  CheckEqual(v.FindFrazs(text, frazy, razd), expected, "FindFrazs");
  CheckEqual(v.pos, reference.pos, "FindFrazs leaves the pos of its last CutDo");
  CheckEqual(v.razdLen, reference.razdLen, "FindFrazs leaves the razdLen of its last CutDo");
}

void CheckSravnit(fuzz::Input& in) {
  const Text a = in.NextText(kAlphabet);
  const Text b = in.Bool() ? UpperCase(a) : in.NextText(kAlphabet);
  const auto ignoreCase = in.Flag();
  vText v;
  CheckEqual(v.Sravnit(a, b, ignoreCase), reference_steps::Sravnit(a, b, ignoreCase), "Sravnit");
}

using Check = void (*)(fuzz::Input&);
constexpr Check kChecks[] = {CheckZamenitelFraz, CheckPoslednyayaFraza, CheckPosOtDo,
                             CheckCountOtDo,     CheckCutOtDo,          CheckFindFrazs,
                             CheckSravnit};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  kChecks[in.Choice(std::size(kChecks))](in);
  return 0;
}
