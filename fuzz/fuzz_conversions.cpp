// Fuzz target: the look-alike, transliteration, case, layout and mask operations, each compared
// with the reference steps the toolkit's tests use (FixLayout with what it must keep), on fuzzed
// arguments. Only AntiAntibot may raise
// (the range error, for a to shorter than from); Transliter must never write past its 255-byte
// buffer, which is allocated on its own so that AddressSanitizer sees every byte beyond it.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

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
using Bytes = std::string;

constexpr std::string_view kLookalikeFrom = "eyuopakxcbnmETYUOPADHKXCBM";
constexpr std::string_view kLookalikeTo =
    "\xE5\xF3\xE8\xEE\xF0\xE0\xEA\xF5\xF1\xFC\xEF\xF2\xE5\xF2\xF3\xE8\xEE\xF0\xE0\xE4\xED\xEA\xF5"
    "\xF1\xE2\xEC";
constexpr std::string_view kAlphabet = "ekTb,.[`\xC0\xE0\xE6\xB8\xA8\xAF.x";

void CheckAntiAntibot(fuzz::Input& in) {
  const Text text = in.NextText(kAlphabet);
  const bool tables = in.Bool();
  const Text from = tables ? Text(kLookalikeFrom) : in.PhraseOf(text, kAlphabet);
  const Text to = tables ? Text(kLookalikeTo) : in.NextText(kAlphabet);
  Truth changed = in.Flag();
  Truth expectedChanged = changed;
  const fuzz::Outcome<Bytes> expected = fuzz::Run(
      [&] { return reference_steps::AntiAntibot(text, expectedChanged, from, to).str(); });
  const fuzz::Outcome<Bytes> result = fuzz::Run([&] {
    return OnObject(in, [&](vText& v) { return v.AntiAntibot(text, changed, from, to); }).str();
  });
  CheckEqual(result, expected, "AntiAntibot");
  if (result.value) CheckEqual(changed, expectedChanged, "AntiAntibot changed");
}

void CheckTransliter(fuzz::Input& in) {
  Bytes prefix = in.NextText().str().substr(0, in.Choice(kTransliterBufferSize));
  prefix = prefix.substr(0, prefix.find('\0'));
  const Text source = in.NextText(kAlphabet);
  const Bytes src = source.str().substr(0, source.str().find('\0'));
  auto buffer = std::make_unique<TransliterBuffer>();
  buffer->fill(in.Bool() ? '\0' : '\xAA');
  std::memcpy(buffer->data(), prefix.data(), prefix.size());
  (*buffer)[prefix.size()] = '\0';
  OnObject(in, [&](vText& v) {
    v.Transliter(src.c_str(), *buffer);
    return 0;
  });
  const std::size_t length = Bytes(buffer->data(), buffer->size()).find('\0');
  fuzz::Check(length != Bytes::npos, "Transliter leaves a terminating zero in the buffer");
  CheckEqual(Bytes(buffer->data(), length), reference_steps::Transliter(prefix, src), "Transliter");
}

void CheckCaps(fuzz::Input& in) {
  const Text t = in.NextText(kAlphabet);
  CheckEqual(OnObject(in, [&](vText& v) { return v.Caps(t); }).str(),
             reference_steps::Caps(t).str(), "Caps");
}

void CheckNotLang(fuzz::Input& in) {
  const Text t = in.NextText(kAlphabet);
  CheckEqual(OnObject(in, [&](vText& v) { return v.NotLang(t); }).str(),
             reference_steps::NotLang(t).str(), "NotLang");
}

// FixLayout replaces words by readings of the same length and never touches what lies between
// them.
void CheckFixLayout(fuzz::Input& in) {
  const Text t = in.NextText(kAlphabet);
  const Bytes repaired = OnObject(in, [&](vText& v) { return v.FixLayout(t); }).str();
  fuzz::Check(repaired.size() == t.str().size(), "FixLayout keeps the length");
  for (std::size_t i = 0; i < repaired.size(); ++i) {
    const bool space = t.str()[i] == ' ' || t.str()[i] == '\n' || t.str()[i] == '\t';
    fuzz::Check(!space || repaired[i] == t.str()[i], "FixLayout keeps the spaces between words");
  }
}

void CheckPoleChudes(fuzz::Input& in) {
  const Text word = in.NextText(kAlphabet);
  Bytes mask = in.Bool() ? word.str() : in.NextText(kAlphabet).str();
  const char wildcard = in.Bool() ? '.' : static_cast<char>(in.Byte());
  for (char& c : mask) {
    if (in.Bool()) c = wildcard;
  }
  const auto caseSensitive = in.Flag();
  CheckEqual(
      OnObject(in,
               [&](vText& v) { return v.PoleChudes(Text(mask), word, wildcard, caseSensitive); }),
      reference_steps::PoleChudes(Text(mask), word, wildcard, caseSensitive), "PoleChudes");
}

using Check = void (*)(fuzz::Input&);
constexpr Check kChecks[] = {CheckAntiAntibot, CheckTransliter, CheckCaps,
                             CheckNotLang,     CheckPoleChudes, CheckFixLayout};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  kChecks[in.Choice(std::size(kChecks))](in);
  return 0;
}
