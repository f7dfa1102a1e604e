// Fuzz target: the phrase operations, each compared with its straightforward form on fuzzed
// arguments; the range error is the only exception allowed, and only where it is documented.
#include <cstdint>

#include "fuzz_check.h"
#include "fuzz_input.h"
#include "straight_text.h"
#include "toolkit/text.h"
#include "toolkit/vtext.h"

namespace {

using fuzz::CheckEqual;
using fuzz::Outcome;
using straight::Bytes;
using straight::Len;

constexpr std::string_view kAlphabet = "abA\xC0\xE0|-";  // a b A А а | -

Outcome<std::int32_t> RangeError() {
  return fuzz::Raised<std::int32_t>("ERangeError: Range check error");
}

Bytes StraightZamenitelFraz(Bytes text, Bytes fraza, const Bytes& zamena, bool caseSensitive) {
  if (!caseSensitive) {
    text = straight::LowerCase(text);
    fraza = straight::LowerCase(fraza);
  }
  if (fraza.empty()) return text;
  Bytes out;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find(fraza, from)) != Bytes::npos; from = at + fraza.size()) {
    out += text.substr(from, at - from) + zamena;
  }
  return out + text.substr(from);
}

Bytes StraightPoslednyayaFraza(const Bytes& text, std::uint32_t n) {
  if (text.size() > n) return text.substr(text.size() - n);
  return text.size() == n ? text : "";
}

// PosOtDo step by step, with its unsigned trimming of the range and its range errors.
Outcome<std::int32_t> StraightPosOtDo(Bytes text, Bytes fraza, std::uint32_t from, std::uint32_t to,
                                      bool caseSensitive) {
  if (!caseSensitive) {
    text = straight::LowerCase(text);
    fraza = straight::LowerCase(fraza);
  }
  const auto L = static_cast<std::int32_t>(text.size());
  const auto F = static_cast<std::int32_t>(fraza.size());
  if (static_cast<std::uint32_t>(L) < to) to = static_cast<std::uint32_t>(L - 1);
  if (static_cast<std::uint32_t>(L - F) <= from) return {0, ""};
  for (std::uint64_t p = from; p <= to; ++p) {
    if (static_cast<std::int64_t>(p) + F - 1 > L) return {0, ""};
    if (p == 0 || F == 0) return RangeError();
    if (text.compare(p - 1, static_cast<std::size_t>(F), fraza) == 0) {
      return {static_cast<std::int32_t>(p), ""};
    }
  }
  return {0, ""};
}

Outcome<std::int32_t> StraightCountOtDo(Bytes text, Bytes fraza, std::uint32_t min,
                                        std::uint32_t max, bool caseSensitive) {
  if (fraza.empty()) return RangeError();
  if (!caseSensitive) {
    text = straight::LowerCase(text);
    fraza = straight::LowerCase(fraza);
  }
  std::uint32_t c = 0;
  for (std::size_t at = text.find(fraza); at != Bytes::npos; at = text.find(fraza, at + 1)) ++c;
  const auto count = static_cast<std::int32_t>(c);
  return {c < min || c > max ? -count : count, ""};
}

Bytes StraightCutOtDo(Bytes text, const Bytes& fromFraza, const Bytes& toFraza) {
  if (!fromFraza.empty()) text = straight::DoPosle(text, false, fromFraza).part;
  if (!toFraza.empty()) text = straight::DoPosle(text, true, toFraza).part;
  return text;
}

// FindFrazs by its loop over CutDo, with the fields the last CutDo leaves.
struct FindFrazsResult {
  Truth found;
  std::int32_t pos;
  std::int32_t razdLen;
};
FindFrazsResult StraightFindFrazs(const Bytes& text, Bytes frazy, const Bytes& razd,
                                  const vText& fresh) {
  FindFrazsResult r{1, fresh.pos, fresh.razdLen};
  while (!frazy.empty()) {
    const auto cut = straight::CutDo(frazy, razd);
    frazy = cut.rest;
    r.pos = cut.pos;
    r.razdLen = cut.razdLen;
    if (straight::Pos(text, cut.head) == 0) {
      r.found = 0;
      return r;
    }
  }
  return r;
}

void CheckZamenitelFraz(fuzz::Input& in) {
  const Text text = in.NextText(kAlphabet);
  const Text fraza = in.PhraseOf(text, kAlphabet);
  const Text zamena = in.PhraseOf(text, kAlphabet);
  const auto caseSensitive = in.Flag();
  vText v;
  v.razdLen = in.Index();
  const std::int32_t razdLen = v.razdLen;
  const Bytes expected =
      StraightZamenitelFraz(text.str(), fraza.str(), zamena.str(), caseSensitive != 0);
  CheckEqual(v.ZamenitelFraz(text, fraza, zamena, caseSensitive).str(), expected, "ZamenitelFraz");
  const Bytes searched = caseSensitive ? text.str() : straight::LowerCase(text.str());
  const Bytes phrase = caseSensitive ? fraza.str() : straight::LowerCase(fraza.str());
  const bool replaced = straight::Pos(searched, phrase) != 0;
  CheckEqual(v.razdLen, replaced ? fraza.Length() : razdLen, "ZamenitelFraz razdLen");
}

void CheckPoslednyayaFraza(fuzz::Input& in) {
  const Text text = in.NextText();
  const std::uint32_t n = in.Bound();
  vText v;
  CheckEqual(v.PoslednyayaFraza(text, n).str(), StraightPoslednyayaFraza(text.str(), n),
             "PoslednyayaFraza");
}

void CheckPosOtDo(fuzz::Input& in) {
  const Text text = in.NextText(kAlphabet);
  const Text fraza = in.PhraseOf(text, kAlphabet);
  const std::uint32_t from = in.Bound();
  const std::uint32_t to = in.Bound();
  const auto caseSensitive = in.Flag();
  vText v;
  CheckEqual(fuzz::Run([&] { return v.PosOtDo(text, fraza, from, to, caseSensitive); }),
             StraightPosOtDo(text.str(), fraza.str(), from, to, caseSensitive != 0), "PosOtDo");
}

void CheckCountOtDo(fuzz::Input& in) {
  const Text text = in.NextText(kAlphabet);
  const Text fraza = in.PhraseOf(text, kAlphabet);
  const std::uint32_t min = in.Bound();
  const std::uint32_t max = in.Bound();
  const auto caseSensitive = in.Flag();
  vText v;
  CheckEqual(fuzz::Run([&] { return v.CountOtDo(text, fraza, min, max, caseSensitive); }),
             StraightCountOtDo(text.str(), fraza.str(), min, max, caseSensitive != 0), "CountOtDo");
}

void CheckCutOtDo(fuzz::Input& in) {
  const Text text = in.NextText(kAlphabet);
  const Text fromFraza = in.PhraseOf(text, kAlphabet);
  const Text toFraza = in.PhraseOf(text, kAlphabet);
  vText v;
  CheckEqual(v.CutOtDo(text, fromFraza, toFraza).str(),
             StraightCutOtDo(text.str(), fromFraza.str(), toFraza.str()), "CutOtDo");
}

void CheckFindFrazs(fuzz::Input& in) {
  const Text text = in.NextText(kAlphabet);
  const Text frazy = in.NextText(kAlphabet);
  const Text razd = in.PhraseOf(frazy, kAlphabet);
  vText v;
  v.pos = in.Index();
  v.razdLen = in.Index();
  const auto expected = StraightFindFrazs(text.str(), frazy.str(), razd.str(), v);
  CheckEqual(v.FindFrazs(text, frazy, razd), expected.found, "FindFrazs");
  CheckEqual(v.pos, expected.pos, "FindFrazs leaves the pos of its last CutDo");
  CheckEqual(v.razdLen, expected.razdLen, "FindFrazs leaves the razdLen of its last CutDo");
}

void CheckSravnit(fuzz::Input& in) {
  const Text a = in.NextText(kAlphabet);
  const Text b = in.Bool() ? Text(straight::UpperCase(a.str())) : in.NextText(kAlphabet);
  const auto ignoreCase = in.Flag();
  const bool equal = ignoreCase ? straight::LowerCase(a.str()) == straight::LowerCase(b.str())
                                : a.str() == b.str();
  vText v;
  CheckEqual<Truth>(v.Sravnit(a, b, ignoreCase), equal, "Sravnit");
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
