#include "unicode/lookalike_folding.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>
#include <unicode/uspoof.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "toolkit/cp1251.h"
#include "toolkit/layout_dictionary.h"

using namespace lexomat;

namespace lookalike_folding {
namespace {

enum Script : std::uint8_t { kNone = 0, kLatin = 1, kCyrillic = 2 };

Script ScriptOf(char32_t cp) {
  if ((cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z')) return kLatin;
  if (cp >= 0x0400 && cp <= 0x04FF) return kCyrillic;
  return kNone;
}

Script Other(Script s) {
  return s == kLatin ? kCyrillic : kLatin;
}

bool Held(char32_t cp) {
  return cp1251::ByteOf(cp) >= 0;
}

bool IsUpper(char32_t cp) {
  return u_isUUppercase(static_cast<UChar32>(cp));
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

// What Windows-1251 holds, by skeleton: the letters and digits a foreign character can stand
// for; and each Latin or Cyrillic letter's twin, the letter of the other script that looks
// the same in the same case («o» and «о», «H» and «Н», «r» and «г»). Built once from the
// codec's own table and ICU's data.
struct Repertoire {
  std::unordered_map<std::string, std::vector<char32_t>> by_skeleton;
  std::unordered_map<char32_t, char32_t> twin;
};

const Repertoire& TheRepertoire() {
  static const Repertoire repertoire = [] {
    Repertoire r;
    const SpoofChecker checker = OpenChecker();
    if (!checker) return r;
    for (const char16_t cp : cp1251::kCodePoints)
      if (u_isalpha(cp) || u_isdigit(cp)) r.by_skeleton[Skeleton(checker.get(), cp)].push_back(cp);
    for (const auto& [skeleton, letters] : r.by_skeleton)
      for (const char32_t a : letters)
        for (const char32_t b : letters)
          if (ScriptOf(a) != kNone && ScriptOf(b) != kNone && ScriptOf(a) != ScriptOf(b) &&
              IsUpper(a) == IsUpper(b))
            r.twin[a] = b;
    return r;
  }();
  return repertoire;
}

char32_t TwinOf(char32_t letter) {
  const auto found = TheRepertoire().twin.find(letter);
  return found == TheRepertoire().twin.end() ? 0 : found->second;
}

// ѝ is drawn as й in many fonts, and read so: a grave over и stands for the breve.
char32_t MarkedLetter(char32_t base, char32_t mark) {
  if (mark == 0x0300 && (base == U'и' || base == U'И')) return base + 1;
  return 0;
}

// What becomes of one character: kept as it is (Windows-1251 holds it, or it imitates no
// letter and the codec refuses it), dropped (invisible), joined to the letter before (a
// combining mark), or a letter of a word. A letter's forms: as[kLatin] and as[kCyrillic] are
// the letters it is or imitates in each script (0: none), fallback what it becomes where no
// script is decided; own is its own script (Unicode's, or its compatibility form's).
struct Resolution {
  enum Kind : std::uint8_t { kKeep, kDrop, kMark, kLetter } kind = kKeep;
  Script own = kNone;
  char32_t as[3] = {};
  std::string fallback;
  bool Twinned() const { return as[kLatin] != 0 && as[kCyrillic] != 0; }
};

Resolution HeldLetter(char32_t cp) {
  Resolution r;
  r.kind = Resolution::kLetter;
  r.own = ScriptOf(cp);
  if (r.own != kNone) {
    r.as[r.own] = cp;
    r.as[Other(r.own)] = TwinOf(cp);
  }
  AppendUtf8(r.fallback, cp);
  return r;
}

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

// The compatibility form (NFKC) of cp when Windows-1251 holds it whole, else "".
std::string CompatibleForm(char32_t cp) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfkc = icu::Normalizer2::getNFKCInstance(status);
  if (U_FAILURE(status)) return {};
  const icu::UnicodeString compatible =
      nfkc->normalize(icu::UnicodeString(static_cast<UChar32>(cp)), status);
  if (U_FAILURE(status) || compatible.length() == 0) return {};
  for (std::int32_t i = 0; i < compatible.length(); i = compatible.moveIndex32(i, 1))
    if (!Held(static_cast<char32_t>(compatible.char32At(i)))) return {};
  return Utf8(compatible);
}

// For a letter with a mark that Windows-1251 lacks («ő», «ӧ», «ѝ»): the letter it imitates,
// else its base letter; 0 when its base is no letter Windows-1251 holds.
char32_t BaseLetter(char32_t cp) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
  if (U_FAILURE(status)) return 0;
  const icu::UnicodeString parts =
      nfd->normalize(icu::UnicodeString(static_cast<UChar32>(cp)), status);
  if (U_FAILURE(status) || parts.countChar32() < 2) return 0;
  const auto base = static_cast<char32_t>(parts.char32At(0));
  if (!Held(base) || !u_isalpha(static_cast<UChar32>(base))) return 0;
  const auto mark = static_cast<char32_t>(parts.char32At(parts.moveIndex32(0, 1)));
  const char32_t marked = MarkedLetter(base, mark);
  return marked != 0 ? marked : base;
}

// Among the look-alikes, one of the script, in the character's own case when there is one.
char32_t Pick(const std::vector<char32_t>& candidates, Script script, bool upper, bool lower) {
  char32_t any_case = 0;
  for (const char32_t c : candidates) {
    if (ScriptOf(c) != script) continue;
    const bool same_case = (!upper || IsUpper(c)) && (!lower || u_isULowercase(c));
    if (same_case) return c;
    if (any_case == 0) any_case = c;
  }
  return any_case;
}

Resolution Resolve(const USpoofChecker* checker, char32_t cp) {
  Resolution r;
  const auto c = static_cast<UChar32>(cp);
  if (u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT)) {
    r.kind = Resolution::kDrop;
    return r;
  }
  const std::int8_t category = u_charType(c);
  if (category == U_NON_SPACING_MARK || category == U_ENCLOSING_MARK) {
    r.kind = Resolution::kMark;
    return r;
  }
  const std::string compatible = CompatibleForm(cp);
  std::vector<char32_t> candidates;
  const auto& by_skeleton = TheRepertoire().by_skeleton;
  auto found = by_skeleton.find(Skeleton(checker, cp));
  char32_t base = 0;
  if (found == by_skeleton.end() && compatible.empty() && (base = BaseLetter(cp)) != 0) {
    candidates.push_back(base);
    found = by_skeleton.find(Skeleton(checker, base));
  }
  if (found != by_skeleton.end())
    candidates.insert(candidates.end(), found->second.begin(), found->second.end());
  if (compatible.empty() && candidates.empty()) return r;
  r.kind = Resolution::kLetter;
  const bool upper = IsUpper(cp), lower = u_isULowercase(c);
  for (const Script s : {kLatin, kCyrillic}) r.as[s] = Pick(candidates, s, upper, lower);

  UErrorCode status = U_ZERO_ERROR;
  const UScriptCode script = uscript_getScript(c, &status);
  if (script == USCRIPT_LATIN) r.own = kLatin;
  if (script == USCRIPT_CYRILLIC) r.own = kCyrillic;
  if (base != 0) r.own = ScriptOf(base);
  const char32_t first = compatible.empty() ? 0 : Next(compatible, 0).cp;
  if (r.own == kNone) r.own = ScriptOf(first);
  // A compatibility form of one letter is the letter's own form in its script.
  if (first != 0 && compatible.size() == static_cast<std::size_t>(U8_LENGTH(first)) &&
      ScriptOf(first) != kNone && r.as[ScriptOf(first)] == 0)
    r.as[ScriptOf(first)] = first;

  // Where no script is decided: its compatibility form, else the one of its own script, else
  // Cyrillic (the text is a Russian bot's), else any look-alike.
  if (!compatible.empty()) {
    r.fallback = compatible;
  } else {
    char32_t letter = r.own != kNone ? r.as[r.own] : 0;
    if (letter == 0) letter = r.as[kCyrillic] != 0 ? r.as[kCyrillic] : r.as[kLatin];
    if (letter == 0) letter = candidates.front();
    AppendUtf8(r.fallback, letter);
  }
  return r;
}

// Each thread's checker and the resolutions it has made; ICU's checker is not shared. The
// letters Windows-1251 holds, met in every word, are resolved once, in a table by byte.
struct Folder {
  SpoofChecker checker = OpenChecker();
  std::vector<Resolution> held = [] {
    std::vector<Resolution> table(256);
    for (int b = 0; b < 256; ++b) table[b] = HeldLetter(cp1251::kCodePoints[b]);
    return table;
  }();
  std::unordered_map<char32_t, Resolution> resolved;

  const Resolution& Of(char32_t cp) {
    if (const int b = cp1251::ByteOf(cp); b >= 0) return held[static_cast<std::size_t>(b)];
    auto it = resolved.find(cp);
    if (it == resolved.end()) it = resolved.emplace(cp, Resolve(checker.get(), cp)).first;
    return it->second;
  }
};

// One character of a word, where it lies in the input.
struct Unit {
  std::size_t begin;
  std::size_t length;
  char32_t cp;
  const Resolution* r;  // null for a letter Windows-1251 holds that has no script (ª, µ)
};

// A word: letters, perhaps with invisible characters and marks among them. script is the one
// its letters are written in once folded; kNone while undecided.
struct Word {
  std::size_t first, last;  // its units
  std::size_t begin, end;   // its bytes
  Script script = kNone;
  bool refold = false;      // whether its letters change at all
  bool twins_only = false;  // letters of one own script, each with a twin in the other
};

bool IsSingleLetter(const std::vector<Unit>& units, const Word& w) {
  return w.last - w.first == 1 && units[w.first].r != nullptr &&
         units[w.first].r->kind == Resolution::kLetter;
}

// The word's letters read in one script, as Windows-1251 bytes folded for the dictionaries;
// empty when a letter has no form in it.
std::string Reading(const std::vector<Unit>& units, const Word& w, Script script) {
  std::string bytes;
  for (std::size_t u = w.first; u < w.last; ++u) {
    const Resolution* r = units[u].r;
    if (r == nullptr || r->kind != Resolution::kLetter) continue;
    if (r->as[script] == 0) return {};
    bytes += static_cast<char>(layout_words::kFold[cp1251::ByteOf(r->as[script])]);
  }
  return bytes;
}

// Whether a dictionary of the script knows the word read in it.
bool Known(const std::vector<Unit>& units, const Word& w, Script script) {
  const std::string reading = Reading(units, w, script);
  const auto language =
      script == kLatin ? layout_words::Language::kEnglish : layout_words::Language::kRussian;
  return !reading.empty() &&
         layout_dictionary::Find(language, reading) != layout_words::Form::kNone;
}

// The script the word's own letters decide, kNone when they leave it open. A letter that has a
// twin in one script only fixes its word's script; a word with such letters of both scripts
// («iPhoneы») keeps each letter as written. A word whose letters all have twins in both is in
// the script of its own letters when they agree, else in the one in which a dictionary knows it.
Script Decide(const std::vector<Unit>& units, Word& w) {
  int fixed[3] = {}, own[3] = {};
  bool foreign = false;
  for (std::size_t u = w.first; u < w.last; ++u) {
    const Resolution* r = units[u].r;
    if (r == nullptr || r->kind != Resolution::kLetter) {
      foreign |= r != nullptr;
      continue;
    }
    foreign |= !Held(units[u].cp);
    ++own[r->own];
    if (!r->Twinned()) {
      if (r->as[kLatin]) ++fixed[kLatin];
      if (r->as[kCyrillic]) ++fixed[kCyrillic];
    }
  }
  const bool mixed = own[kLatin] > 0 && own[kCyrillic] > 0;
  w.refold = foreign || mixed;
  if (fixed[kLatin] > 0 && fixed[kCyrillic] > 0) {
    // Each letter keeps its own script; the word counts as its majority's for its neighbours.
    w.refold = foreign;
    return fixed[kLatin] > fixed[kCyrillic] ? kLatin : kCyrillic;
  }
  if (fixed[kLatin] > 0) return kLatin;
  if (fixed[kCyrillic] > 0) return kCyrillic;
  if (!mixed && own[kLatin] + own[kCyrillic] > 0) {
    w.twins_only = true;
    return own[kLatin] > 0 ? kLatin : kCyrillic;
  }
  if (!w.refold) return kNone;
  const bool english = Known(units, w, kLatin), russian = Known(units, w, kCyrillic);
  if (english != russian) return english ? kLatin : kCyrillic;
  return kNone;
}

// Whether the letter is a word by itself, in Russian («а», «в», «к», «о», «с», «у») or English
// («a»).
bool IsOneLetterWord(char32_t letter) {
  return std::u32string_view(U"авкосуАВКОСУaA").find(letter) != std::u32string_view::npos;
}

// Whether the word stands as a word of a sentence, between blanks or before a sentence's
// punctuation: not an option's letter («-a»), a quoted one («"r"») or a variable's («$x»).
bool StandsAlone(std::string_view text, const Word& w) {
  constexpr std::string_view kBefore = " \t\r\n", kAfter = " \t\r\n,.;:!?";
  return (w.begin == 0 || kBefore.find(text[w.begin - 1]) != std::string_view::npos) &&
         (w.end == text.size() || kAfter.find(text[w.end]) != std::string_view::npos);
}

// Undecided words take the script of the nearest decided word (the one before on a tie); with
// none, their letters' own (Cyrillic when they disagree). A word of twins in one script follows
// its neighbours when they are of the other script and a dictionary knows it only there («ог»
// among English words is «or»); a single letter standing alone when both are, into a word of
// one letter («мама a папа»; not «I» into Ukrainian «І», nor «r» into «г»).
void DecideByNeighbours(std::string_view text, const std::vector<Unit>& units,
                        std::vector<Word>& words) {
  const std::size_t n = words.size();
  std::vector<Script> before(n, kNone), after(n, kNone);
  for (std::size_t k = 1; k < n; ++k)
    before[k] = words[k - 1].script != kNone ? words[k - 1].script : before[k - 1];
  for (std::size_t k = n; k-- > 1;)
    after[k - 1] = words[k].script != kNone ? words[k].script : after[k];
  for (std::size_t k = 0; k < n; ++k) {
    Word& w = words[k];
    if (w.script == kNone) {
      w.script = before[k] != kNone ? before[k] : after[k];
      if (w.script == kNone) {
        int own[3] = {};
        for (std::size_t u = w.first; u < w.last; ++u)
          if (units[u].r) ++own[units[u].r->own];
        w.script = own[kLatin] > own[kCyrillic] ? kLatin : kCyrillic;
      }
      continue;
    }
    if (!w.twins_only) continue;
    const Script other = Other(w.script);
    if (before[k] == w.script || after[k] == w.script || (before[k] == kNone && after[k] == kNone))
      continue;
    if (IsSingleLetter(units, w)) {
      if (before[k] != after[k] || !IsOneLetterWord(units[w.first].r->as[other]) ||
          !StandsAlone(text, w))
        continue;
    } else if (!Known(units, w, other) || Known(units, w, w.script)) {
      continue;
    }
    w.script = other;
    w.refold = true;
  }
}

// Appends the word's letters in its script; a mark joins the letter before it when the two
// make one that Windows-1251 holds (и with a breve is й), else it is dropped.
void AppendWord(std::string& out, const std::vector<Unit>& units, const Word& w) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  char32_t last = 0;
  std::size_t last_at = out.size();
  for (std::size_t u = w.first; u < w.last; ++u) {
    const Unit& unit = units[u];
    if (unit.r == nullptr) {
      last = unit.cp, last_at = out.size();
      AppendUtf8(out, unit.cp);
      continue;
    }
    if (unit.r->kind == Resolution::kMark) {
      if (last == 0) continue;
      UChar32 composed = U_SUCCESS(status) ? nfc->composePair(static_cast<UChar32>(last),
                                                              static_cast<UChar32>(unit.cp))
                                           : -1;
      if (composed < 0 || !Held(static_cast<char32_t>(composed)))
        composed = static_cast<UChar32>(MarkedLetter(last, unit.cp));
      if (composed > 0) {
        out.resize(last_at);
        last = static_cast<char32_t>(composed);
        AppendUtf8(out, last);
      }
      continue;
    }
    if (unit.r->kind != Resolution::kLetter) continue;
    last_at = out.size();
    const char32_t letter = w.script != kNone ? unit.r->as[w.script] : 0;
    if (letter != 0) {
      AppendUtf8(out, letter);
    } else if (Held(unit.cp)) {
      AppendUtf8(out, unit.cp);
    } else {
      out += unit.r->fallback;
    }
    last = Next(out, last_at).cp;
  }
}

}  // namespace

std::string Fold(std::string_view utf8) {
  std::size_t i = 0;
  while (i < utf8.size() && static_cast<unsigned char>(utf8[i]) < 0x80) ++i;
  if (i == utf8.size()) return std::string(utf8);  // plain ASCII: Latin only, nothing to fold
  thread_local Folder folder;
  if (!folder.checker) return std::string(utf8);

  std::vector<Unit> units;
  std::vector<Word> words;
  bool in_word = false;
  for (i = 0; i < utf8.size();) {
    const Decoded d = Next(utf8, i);
    const Resolution* r = nullptr;
    bool word_unit = false;
    if (d.length != 0 && u_isalpha(static_cast<UChar32>(d.cp)) && Held(d.cp)) {
      word_unit = true;
      if (ScriptOf(d.cp) != kNone) r = &folder.Of(d.cp);
    } else if (d.length != 0 && !Held(d.cp)) {
      r = &folder.Of(d.cp);
      word_unit = r->kind != Resolution::kKeep;
    }
    const std::size_t length = d.length == 0 ? 1 : d.length;
    if (!word_unit) {
      in_word = false;
      i += length;
      continue;
    }
    if (!in_word) words.push_back({units.size(), units.size(), i, i});
    in_word = true;
    units.push_back({i, length, d.cp, r});
    i += length;
    words.back().last = units.size();
    words.back().end = i;
  }

  bool any = false;
  for (Word& w : words) {
    w.script = Decide(units, w);
    any |= w.refold;
  }
  DecideByNeighbours(utf8, units, words);
  for (const Word& w : words) any |= w.refold;
  if (!any) return std::string(utf8);

  std::string out;
  out.reserve(utf8.size());
  std::size_t copied = 0;
  for (const Word& w : words) {
    if (!w.refold) continue;
    out.append(utf8, copied, w.begin - copied);
    AppendWord(out, units, w);
    copied = w.end;
  }
  out.append(utf8, copied);
  return out;
}

}  // namespace lookalike_folding
