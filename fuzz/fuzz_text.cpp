// Fuzz target: the Text primitives, the integer conversions and the splitting operations,
// each compared with its straightforward form on fuzzed arguments.
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "fuzz_input.h"
#include "straight_text.h"
#include "toolkit/integer_text.h"
#include "toolkit/text.h"
#include "toolkit/vtext.h"

using namespace lexomat;

namespace {

using fuzz::CheckEqual;
using straight::Bytes;

constexpr std::string_view kNumberAlphabet = " +-$xX0123456789aAfFgG";
constexpr std::string_view kListAlphabet = "ab|-";

int DigitValue(char c, int base) {
  int d = -1;
  if (c >= '0' && c <= '9') d = c - '0';
  if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
  return d < base ? d : -1;
}

// StrToInt written from its definition: blanks, then a signed decimal or an unsigned hex pattern.
fuzz::Outcome<std::int32_t> StraightStrToInt(const Bytes& s) {
  const auto refused =
      fuzz::Raised<std::int32_t>("EConvertError: '" + s + "' is not a valid integer value");
  std::size_t i = s.find_first_not_of(' ');
  if (i == Bytes::npos) return refused;
  int base = 10;
  bool negative = false;
  if (s[i] == '+' || s[i] == '-') {
    negative = s[i++] == '-';
  } else if (s[i] == '$' || s[i] == 'x' || s[i] == 'X') {
    base = 16;
    ++i;
  } else if (s[i] == '0' && i + 1 < s.size() && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i == s.size()) return refused;
  std::uint64_t value = 0;
  for (; i < s.size(); ++i) {
    const int d = DigitValue(s[i], base);
    if (d < 0) return refused;
    value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
    if (value > 0xFFFFFFFFu) return refused;
  }
  if (base == 16) return {static_cast<std::int32_t>(static_cast<std::uint32_t>(value)), ""};
  if (value > (negative ? 2147483648u : 2147483647u)) return refused;
  const auto n = static_cast<std::int64_t>(value);
  return {static_cast<std::int32_t>(negative ? -n : n), ""};
}

void CheckAccess(fuzz::Input& in) {
  const Text t = in.NextText();
  const std::int32_t p = in.Index();
  CheckEqual(fuzz::Run([&] { return t[p]; }), straight::At(t.str(), p), "t[p]");
  Text changed = t;
  const char c = static_cast<char>(in.Byte());
  const auto write = fuzz::Run([&] { return changed[p] = c; });
  Bytes expected = t.str();
  if (write.value) expected[static_cast<std::size_t>(p - 1)] = c;
  CheckEqual(changed.str(), expected, "t[p] := c changes that one byte");
}

void CheckCopy(fuzz::Input& in) {
  const Text t = in.NextText();
  const std::int32_t index = in.Index();
  const std::int32_t count = in.Index();
  CheckEqual(Copy(t, index, count).str(), straight::Copy(t.str(), index, count), "Copy");
}

void CheckPos(fuzz::Input& in) {
  const Text t = in.NextText("ab");
  const Text needle = in.PhraseOf(t, "ab");
  CheckEqual<std::int64_t>(Pos(t, needle), straight::Pos(t.str(), needle.str()), "Pos");
}

void CheckDelete(fuzz::Input& in) {
  Text t = in.NextText();
  const Bytes before = t.str();
  const std::int32_t index = in.Index();
  const std::int32_t count = in.Index();
  Delete(t, index, count);
  CheckEqual(t.str(), straight::Delete(before, index, count), "Delete");
}

void CheckSetLength(fuzz::Input& in) {
  Text t = in.NextText();
  const Bytes before = t.str();
  const std::int32_t n = in.Index();
  SetLength(t, n);
  CheckEqual(t.str(), straight::SetLength(before, n), "SetLength");
}

void CheckCase(fuzz::Input& in) {
  const Text t = in.NextText();
  CheckEqual(LowerCase(t).str(), straight::LowerCase(t.str()), "LowerCase");
  CheckEqual(UpperCase(t).str(), straight::UpperCase(t.str()), "UpperCase");
}

void CheckStrToInt(fuzz::Input& in) {
  const Text t = in.NextText(kNumberAlphabet);
  CheckEqual(fuzz::Run([&] { return StrToInt(t); }), StraightStrToInt(t.str()), "StrToInt");
}

void CheckIntToStr(fuzz::Input& in) {
  const std::int32_t n = in.Index();
  const Text spelled = IntToStr(n);
  CheckEqual(spelled.str(), std::to_string(n), "IntToStr");
  CheckEqual(StrToInt(spelled), n, "StrToInt(IntToStr(n))");
}

void CheckDoPosle(fuzz::Input& in) {
  const Text text = in.NextText(kListAlphabet);
  const Text razd = in.PhraseOf(text, kListAlphabet);
  const auto before = in.Flag();
  vText v;
  v.pos = in.Index();
  const std::int32_t pos = v.pos;
  const Text part = v.DoPosle(text, before, razd);
  const auto expected = straight::DoPosle(text.str(), before != 0, razd.str());
  CheckEqual(part.str(), expected.part, "DoPosle");
  CheckEqual(v.razdLen, expected.razdLen, "DoPosle sets razdLen");
  CheckEqual(v.pos, pos, "DoPosle leaves pos");
}

void CheckCutDo(fuzz::Input& in) {
  Text text = in.NextText(kListAlphabet);
  const Text razd = in.PhraseOf(text, kListAlphabet);
  const auto expected = straight::CutDo(text.str(), razd.str());
  vText v;
  const Text head = v.CutDo(text, razd);
  CheckEqual(head.str(), expected.head, "CutDo head");
  CheckEqual(text.str(), expected.rest, "CutDo leaves the rest");
  CheckEqual(v.pos, expected.pos, "CutDo sets pos");
  CheckEqual(v.razdLen, expected.razdLen, "CutDo sets razdLen");
}

using Check = void (*)(fuzz::Input&);
constexpr Check kChecks[] = {CheckAccess,    CheckCopy, CheckPos,      CheckDelete,
                             CheckSetLength, CheckCase, CheckStrToInt, CheckIntToStr,
                             CheckDoPosle,   CheckCutDo};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  kChecks[in.Choice(std::size(kChecks))](in);
  return 0;
}
