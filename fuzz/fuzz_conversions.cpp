// Fuzz target: the look-alike, transliteration, case, layout and mask operations, each compared
// with a straightforward form on fuzzed arguments. Only AntiAntibot may raise (the range error,
// for a to shorter than from); Transliter must never write past its 255-byte buffer, which is
// allocated on its own so that AddressSanitizer sees every byte beyond it.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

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

constexpr std::string_view kLookalikeFrom = "eyuopakxcbnmETYUOPADHKXCBM";
constexpr std::string_view kLookalikeTo =
    "\xE5\xF3\xE8\xEE\xF0\xE0\xEA\xF5\xF1\xFC\xEF\xF2\xE5\xF2\xF3\xE8\xEE\xF0\xE0\xE4\xED\xEA\xF5"
    "\xF1\xE2\xEC";
// The keyboard layout: 33 Latin keys, then the 33 Russian letters on the same keys.
constexpr std::string_view kLayout =
    "qwertyuiop[]asdfghjkl;'zxcvbnm,.`"
    "\xE9\xF6\xF3\xEA\xE5\xED\xE3\xF8\xF9\xE7\xF5\xFA\xF4\xFB\xE2\xE0\xEF\xF0\xEE\xEB\xE4\xE6\xFD"
    "\xFF\xF7\xF1\xEC\xE8\xF2\xFC\xE1\xFE\xB8";
constexpr std::string_view kAlphabet = "ekTb,.[`\xC0\xE0\xE6\xB8\xA8\xAF.x";

// Capital and small outputs of the Russian letters А … Я in byte order.
constexpr std::string_view kTranslit[32][2] = {
    {"A", "a"}, {"6", "6"},   {"B", "B"},   {"r", "r"}, {"D", "D"},   {"E", "e"},   {">|<", ">|<"},
    {"3", "3"}, {"u", "u"},   {"u'", "u'"}, {"K", "k"}, {"/|", "/|"}, {"M", "M"},   {"H", "H"},
    {"O", "o"}, {"n", "n"},   {"P", "p"},   {"C", "c"}, {"T", "T"},   {"y", "y"},   {"cp", "cp"},
    {"X", "x"}, {"U,", "u,"}, {"4", "4"},   {"W", "w"}, {"W,", "w,"}, {"'b", "'b"}, {"bl", "bl"},
    {"b", "b"}, {"-)", "-)"}, {"IO", "lo"}, {"R", "R"}};

Bytes TranslitOf(unsigned char c) {
  if (c == 0xA8) return "E'";
  if (c == 0xB8) return "e'";
  if (c >= 0xC0 && c <= 0xDF) return Bytes(kTranslit[c - 0xC0][0]);
  if (c >= 0xE0) return Bytes(kTranslit[c - 0xE0][1]);
  return Bytes(1, static_cast<char>(c));
}

struct AntiAntibotResult {
  fuzz::Outcome<Bytes> text;
  Truth changed;
};
AntiAntibotResult StraightAntiAntibot(Bytes s, Truth changed, const Bytes& from, const Bytes& to) {
  for (char& c : s) {
    for (std::size_t j = 0; j < from.size(); ++j) {
      if (c != from[j]) continue;
      if (j >= to.size()) return {fuzz::Raised<Bytes>("ERangeError: Range check error"), 1};
      c = to[j];
      changed = 1;
    }
  }
  return {{s, ""}, changed};
}

// The string left in buffer: prefix, then each character's output while it fits whole.
Bytes StraightTransliter(std::string_view src, Bytes buffer) {
  for (unsigned char c : src) {
    const Bytes out = TranslitOf(c);
    if (buffer.size() + out.size() > kTransliterBufferSize - 1) break;
    buffer += out;
  }
  return buffer;
}

Bytes StraightCaps(Bytes t) {
  for (char& c : t) c = straight::Lower(c) == c ? straight::Upper(c) : straight::Lower(c);
  return t;
}

Bytes StraightNotLang(Bytes t) {
  for (char& c : t) {
    const bool capital = straight::Upper(c) == c;
    if (capital) c = straight::Lower(c);
    const std::size_t m = kLayout.find(c);
    if (m == std::string_view::npos) continue;
    c = kLayout[m < 33 ? m + 33 : m - 33];
    if (capital) c = straight::Upper(c);
  }
  return t;
}

Truth StraightPoleChudes(Bytes mask, Bytes word, char wildcard, bool caseSensitive) {
  if (mask.size() != word.size()) return 0;
  if (!caseSensitive) {
    mask = straight::UpperCase(mask);
    word = straight::UpperCase(word);
  }
  for (std::size_t p = 0; p < mask.size(); ++p) {
    if (mask[p] != wildcard && word[p] != mask[p]) return 0;
  }
  return 1;
}

void CheckAntiAntibot(fuzz::Input& in) {
  const Text text = in.NextText(kAlphabet);
  const bool tables = in.Bool();
  const Text from = tables ? Text(kLookalikeFrom) : in.PhraseOf(text, kAlphabet);
  const Text to = tables ? Text(kLookalikeTo) : in.NextText(kAlphabet);
  Truth changed = in.Flag();
  const auto expected = StraightAntiAntibot(text.str(), changed, from.str(), to.str());
  const fuzz::Outcome<Bytes> result = fuzz::Run([&] {
    return OnObject(in, [&](vText& v) { return v.AntiAntibot(text, changed, from, to); }).str();
  });
  CheckEqual(result, expected.text, "AntiAntibot");
  if (result.value) CheckEqual(changed, expected.changed, "AntiAntibot changed");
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
  CheckEqual(Bytes(buffer->data(), length), StraightTransliter(src, prefix), "Transliter");
}

void CheckCaps(fuzz::Input& in) {
  const Text t = in.NextText(kAlphabet);
  CheckEqual(OnObject(in, [&](vText& v) { return v.Caps(t); }).str(), StraightCaps(t.str()),
             "Caps");
}

void CheckNotLang(fuzz::Input& in) {
  const Text t = in.NextText(kAlphabet);
  CheckEqual(OnObject(in, [&](vText& v) { return v.NotLang(t); }).str(), StraightNotLang(t.str()),
             "NotLang");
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
      StraightPoleChudes(mask, word.str(), wildcard, caseSensitive != 0), "PoleChudes");
}

using Check = void (*)(fuzz::Input&);
constexpr Check kChecks[] = {CheckAntiAntibot, CheckTransliter, CheckCaps, CheckNotLang,
                             CheckPoleChudes};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  kChecks[in.Choice(std::size(kChecks))](in);
  return 0;
}
