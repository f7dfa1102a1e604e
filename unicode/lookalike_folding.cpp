#include "unicode/lookalike_folding.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uspoof.h>
#include <unicode/utf8.h>

#include <bitset>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "toolkit/cp1251.h"

using namespace lexomat;

namespace lookalike_folding {
namespace {

// Code points at or above this are never in Windows-1251 (its highest is U+2122, ™).
constexpr char32_t kRepertoireEnd = 0x2200;

enum class Script { kNone, kLatin, kCyrillic };

Script ScriptOf(char32_t cp) {
  if ((cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z')) return Script::kLatin;
  if (cp >= 0x0400 && cp <= 0x04FF) return Script::kCyrillic;
  return Script::kNone;
}

void AppendUtf8(std::string& out, char32_t cp) {
  char buffer[4];
  std::int32_t length = 0;
  [[maybe_unused]] UBool error = false;  // cp always comes from a valid decoding
  U8_APPEND(buffer, length, 4, cp, error);
  out.append(buffer, static_cast<std::size_t>(length));
}

std::string Utf8(const icu::UnicodeString& s) {
  std::string out;
  s.toUTF8String(out);
  return out;
}

struct SpoofCloser {
  void operator()(USpoofChecker* checker) const { uspoof_close(checker); }
};
using SpoofChecker = std::unique_ptr<USpoofChecker, SpoofCloser>;

SpoofChecker OpenChecker() {
  UErrorCode status = U_ZERO_ERROR;
  SpoofChecker checker(uspoof_open(&status));
  return U_SUCCESS(status) ? std::move(checker) : nullptr;
}

// The skeleton of one code point: the prototype string that Unicode's confusables data maps it
// and every character that looks like it to.
std::string Skeleton(const USpoofChecker* checker, char32_t cp) {
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString skeleton;
  uspoof_getSkeletonUnicodeString(checker, 0, icu::UnicodeString(static_cast<UChar32>(cp)),
                                  skeleton, &status);
  return U_SUCCESS(status) ? Utf8(skeleton) : std::string();
}

// What Windows-1251 holds, and its letters and digits by skeleton: the letters a foreign
// character can stand for. Built once from the codec's own table and ICU's data.
struct Repertoire {
  std::bitset<kRepertoireEnd> held;
  std::unordered_map<std::string, std::vector<char32_t>> by_skeleton;
};

const Repertoire& TheRepertoire() {
  static const Repertoire repertoire = [] {
    Repertoire r;
    const SpoofChecker checker = OpenChecker();
    for (int b = 0; b < 256; ++b) {
      const std::string utf8 = cp1251::ToUtf8(Text(std::string(1, static_cast<char>(b))));
      std::int32_t i = 0;
      UChar32 cp;
      U8_NEXT(utf8.data(), i, static_cast<std::int32_t>(utf8.size()), cp);
      r.held.set(static_cast<std::size_t>(cp));
      if (checker && (u_isalpha(cp) || u_isdigit(cp)))
        r.by_skeleton[Skeleton(checker.get(), static_cast<char32_t>(cp))].push_back(
            static_cast<char32_t>(cp));
    }
    return r;
  }();
  return repertoire;
}

bool Held(char32_t cp) {
  return cp < kRepertoireEnd && TheRepertoire().held[cp];
}

// What becomes of one character that Windows-1251 lacks.
struct Resolution {
  enum Kind { kKeep, kDrop, kMark, kReplace } kind = kKeep;
  std::string compatible;            // its compatibility form, when Windows-1251 holds it
  std::vector<char32_t> candidates;  // the letters and digits that look like it
  bool upper = false, lower = false;
};

Resolution Resolve(const USpoofChecker* checker, char32_t cp) {
  Resolution r;
  if (u_hasBinaryProperty(static_cast<UChar32>(cp), UCHAR_DEFAULT_IGNORABLE_CODE_POINT)) {
    r.kind = Resolution::kDrop;
    return r;
  }
  const std::int8_t category = u_charType(static_cast<UChar32>(cp));
  if (category == U_NON_SPACING_MARK || category == U_ENCLOSING_MARK) {
    r.kind = Resolution::kMark;
    return r;
  }
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfkc = icu::Normalizer2::getNFKCInstance(status);
  if (U_SUCCESS(status)) {
    const icu::UnicodeString compatible =
        nfkc->normalize(icu::UnicodeString(static_cast<UChar32>(cp)), status);
    bool held = U_SUCCESS(status) && compatible.length() > 0;
    for (std::int32_t i = 0; held && i < compatible.length(); i = compatible.moveIndex32(i, 1))
      held = Held(static_cast<char32_t>(compatible.char32At(i)));
    if (held) r.compatible = Utf8(compatible);
  }
  const auto found = TheRepertoire().by_skeleton.find(Skeleton(checker, cp));
  if (found != TheRepertoire().by_skeleton.end()) r.candidates = found->second;
  if (r.compatible.empty() && r.candidates.empty()) return r;
  r.kind = Resolution::kReplace;
  r.upper = u_isUUppercase(static_cast<UChar32>(cp));
  r.lower = u_isULowercase(static_cast<UChar32>(cp));
  return r;
}

// The letter a look-alike stands for in a word of the given script: one of that script in the
// character's own case, else its compatibility form, else one of that script (Cyrillic in a
// word without letters of its own: the text is a Russian bot's), else any.
std::string Choose(const Resolution& r, Script word) {
  auto pick = [&](Script script, bool same_case) -> char32_t {
    for (char32_t c : r.candidates) {
      if (script != Script::kNone && ScriptOf(c) != script) continue;
      if (same_case && ((r.upper && !u_isUUppercase(static_cast<UChar32>(c))) ||
                        (r.lower && !u_isULowercase(static_cast<UChar32>(c)))))
        continue;
      return c;
    }
    return 0;
  };
  std::string out;
  if (word != Script::kNone) {
    if (const char32_t c = pick(word, true)) return AppendUtf8(out, c), out;
  }
  if (!r.compatible.empty()) return r.compatible;
  const Script preferred = word == Script::kNone ? Script::kCyrillic : word;
  for (const Script script : {preferred, Script::kNone})
    for (const bool same_case : {true, false})
      if (const char32_t c = pick(script, same_case)) return AppendUtf8(out, c), out;
  return out;
}

// Each thread's checker and the resolutions it has made; ICU's checker is not shared.
struct Folder {
  SpoofChecker checker = OpenChecker();
  std::unordered_map<char32_t, Resolution> resolved;

  const Resolution& Of(char32_t cp) {
    auto it = resolved.find(cp);
    if (it == resolved.end()) it = resolved.emplace(cp, Resolve(checker.get(), cp)).first;
    return it->second;
  }
};

struct Decoded {
  char32_t cp;
  std::size_t length;  // 0: malformed, one byte taken as it is
};

Decoded Next(std::string_view s, std::size_t i) {
  const auto b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) return {b, 1};
  std::int32_t at = static_cast<std::int32_t>(i);
  UChar32 cp;
  U8_NEXT(s.data(), at, static_cast<std::int32_t>(s.size()), cp);
  if (cp < 0) return {0, 0};
  return {static_cast<char32_t>(cp), static_cast<std::size_t>(at) - i};
}

// Whether the character belongs to a word: a letter, or something hidden inside one.
bool InWord(Folder& folder, char32_t cp) {
  if (u_isalpha(static_cast<UChar32>(cp))) return true;
  if (Held(cp)) return false;
  const Resolution::Kind kind = folder.Of(cp).kind;
  return kind == Resolution::kDrop || kind == Resolution::kMark || kind == Resolution::kReplace;
}

// The script most of the word's own Windows-1251 letters are in; the word runs through position
// i both ways. end receives where it ends.
Script WordScript(Folder& folder, std::string_view s, std::size_t start, std::size_t& end) {
  int latin = 0, cyrillic = 0;
  end = start;
  while (end < s.size()) {
    const Decoded d = Next(s, end);
    if (d.length == 0 || !InWord(folder, d.cp)) break;
    const Script script = Held(d.cp) ? ScriptOf(d.cp) : Script::kNone;
    latin += script == Script::kLatin;
    cyrillic += script == Script::kCyrillic;
    end += d.length;
  }
  if (latin == cyrillic) return Script::kNone;
  return latin > cyrillic ? Script::kLatin : Script::kCyrillic;
}

// For a word without letters of its own («𝐜» for the preposition «с»): the script of the
// nearest letter around it, within a few words.
Script NearbyScript(std::string_view s, std::size_t start, std::size_t end) {
  constexpr std::size_t kReach = 64;
  auto script_at = [&](std::size_t i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if ((b | 0x20) >= 'a' && (b | 0x20) <= 'z') return Script::kLatin;
    // A Cyrillic letter is two bytes, D0 or D1 and a continuation byte; either may be met first.
    const auto lead = i > 0 ? static_cast<unsigned char>(s[i - 1]) : 0;
    if ((b == 0xD0 || b == 0xD1) && i + 1 < s.size()) return Script::kCyrillic;
    if ((b & 0xC0) == 0x80 && (lead == 0xD0 || lead == 0xD1)) return Script::kCyrillic;
    return Script::kNone;
  };
  for (std::size_t k = 1; k <= kReach; ++k) {
    if (k <= start && script_at(start - k) != Script::kNone) return script_at(start - k);
    if (end + k - 1 < s.size() && script_at(end + k - 1) != Script::kNone)
      return script_at(end + k - 1);
  }
  return Script::kNone;
}

// Where the word holding position i begins: back over the word's characters.
std::size_t WordStart(Folder& folder, std::string_view s, std::size_t i) {
  while (i > 0) {
    std::size_t j = i - 1;
    while (j > 0 && (static_cast<unsigned char>(s[j]) & 0xC0) == 0x80) --j;
    const Decoded d = Next(s, j);
    if (d.length == 0 || j + d.length != i || !InWord(folder, d.cp)) break;
    i = j;
  }
  return i;
}

}  // namespace

std::string Fold(std::string_view utf8) {
  thread_local Folder folder;
  std::string out;
  std::size_t copied = 0;  // input up to here is in out
  std::size_t word_end = 0;
  Script word = Script::kNone;
  char32_t last = 0;        // the last character written, for a combining mark to join
  std::size_t last_at = 0;  // where it begins in out
  for (std::size_t i = 0; i < utf8.size();) {
    const Decoded d = Next(utf8, i);
    if (d.length == 0 || d.cp < 0x80 || Held(d.cp) || !folder.checker) {
      last = d.cp, last_at = out.size() + (i - copied);
      i += d.length == 0 ? 1 : d.length;
      continue;
    }
    const Resolution& r = folder.Of(d.cp);
    if (r.kind == Resolution::kKeep) {
      last = d.cp, last_at = out.size() + (i - copied);
      i += d.length;
      continue;
    }
    if (out.empty()) out.reserve(utf8.size());
    out.append(utf8, copied, i - copied);
    if (r.kind == Resolution::kMark) {
      // A mark that composes with the letter before it into one Windows-1251 holds (и with a
      // breve is й) joins it; any other is dropped.
      UErrorCode status = U_ZERO_ERROR;
      const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
      const UChar32 composed =
          U_SUCCESS(status) && last != 0
              ? nfc->composePair(static_cast<UChar32>(last), static_cast<UChar32>(d.cp))
              : -1;
      if (composed >= 0 && Held(static_cast<char32_t>(composed))) {
        out.resize(last_at);
        AppendUtf8(out, static_cast<char32_t>(composed));
        last = static_cast<char32_t>(composed);
      }
    } else if (r.kind == Resolution::kReplace) {
      if (i >= word_end) {
        const std::size_t start = WordStart(folder, utf8, i);
        word = WordScript(folder, utf8, start, word_end);
        if (word == Script::kNone) word = NearbyScript(utf8, start, word_end);
      }
      last_at = out.size();
      const std::string letter = Choose(r, word);
      out += letter;
      last = letter.empty() ? 0 : Next(letter, 0).cp;
    }
    i += d.length;
    copied = i;
  }
  if (copied == 0) return std::string(utf8);
  out.append(utf8, copied);
  return out;
}

}  // namespace lookalike_folding
