// Phrase replacement, tails, cutting between phrases and phrase lists. Each walks its
// texts once with offsets instead of copying what is left after every occurrence.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "toolkit/byte_map.h"
#include "toolkit/case_table.h"
#include "toolkit/large_string.h"
#include "toolkit/phrase_finder.h"
#include "toolkit/vtext.h"

namespace lexomat {

namespace {

constexpr std::size_t kNone = std::string_view::npos;

// The part before or after the first razd, as DoPosle gives it, but as a view of the bytes, so
// that cutting on both sides copies the text once. Without an occurrence the part after is the
// text less its first Length(razd) − 1 bytes, and the part before is empty. razd is not empty.
std::string_view PartAfter(std::string_view text, std::string_view razd) {
  const std::size_t at = text.find(razd);
  const std::size_t skip = at == kNone ? razd.size() - 1 : at + razd.size();
  return skip >= text.size() ? std::string_view() : text.substr(skip);
}

std::string_view PartBefore(std::string_view text, std::string_view razd) {
  const std::size_t at = text.find(razd);
  return at == kNone ? std::string_view() : text.substr(0, at);
}

// Where a replacement of another length than its phrase writes the result: at the end of a
// string that grows, or into room made beforehand for the most bytes the result can have.
class GrownString {
 public:
  explicit GrownString(std::string& s) : s_(s) {}
  // piece's bytes after the others; where they went, to be folded in place.
  char* Append(std::string_view piece) {
    s_.append(piece);
    return s_.data() + s_.size() - piece.size();
  }

 private:
  std::string& s_;
};

class Room {
 public:
  explicit Room(char* start) : start_(start), end_(start) {}
  char* Append(std::string_view piece) {
    std::memcpy(end_, piece.data(), piece.size());
    end_ += piece.size();
    return end_ - piece.size();
  }
  std::size_t size() const { return static_cast<std::size_t>(end_ - start_); }

 private:
  char* start_;
  char* end_;
};

// Appends stretch to out, in lower case when fold, a piece at a time, so that each piece is
// folded in place while it is still in the first-level cache.
template <class Out>
void AppendStretch(Out& out, std::string_view stretch, bool fold) {
  constexpr std::size_t kPiece = std::size_t{1} << 13;
  for (std::size_t done = 0; done < stretch.size(); done += kPiece) {
    const std::size_t size = std::min(kPiece, stretch.size() - done);
    char* at = out.Append(stretch.substr(done, size));
    if (fold) MapBytes(case_table::LowerMap(), at, at, size);
  }
}

// Appending the stretch before each occurrence and the replacement gives what the repeated
// "part before + replacement, go on with the part after" gives, without copying the rest each
// time. The occurrences are found in the text itself, folded as it is searched, a batch at a
// time; the bytes a batch spans are folded with one call, and the rest after the last occurrence
// in place. Whether there was one.
template <class Out>
bool ReplaceEach(std::string_view source, std::string_view phrase, std::string_view zamena,
                 bool fold, Out& out) {
  const std::size_t n = phrase.size();
  constexpr std::size_t kBatch = 64;
  std::size_t starts[kBatch];
  std::string folded;
  std::size_t next = 0;
  bool replaced = false;
  for (std::size_t found = kBatch; found == kBatch;) {
    found = FindOccurrences(source, phrase, next, n, fold ? Fold::kYes : Fold::kNo, starts, kBatch);
    if (found == 0) break;
    const std::size_t base = next;
    std::string_view span = source.substr(base, starts[found - 1] - base);
    if (fold) {
      folded.resize(span.size());
      MapBytes(case_table::LowerMap(), span.data(), folded.data(), span.size());
      span = folded;
    }
    for (std::size_t i = 0; i < found; ++i) {
      out.Append(span.substr(next - base, starts[i] - next));
      out.Append(zamena);
      next = starts[i] + n;
    }
    replaced = true;
  }
  AppendStretch(out, source.substr(next), fold);
  return replaced;
}

// Folding keeps a phrase's length, so the sought phrase is as long as fraza.
bool KeepsLength(const Text& fraza, const Text& zamena) {
  return fraza.empty() || zamena.view().size() == fraza.view().size();
}

// zamena's bytes at dst; a short one as one eight-byte read and write where room, the bytes up to
// end, allows it, since a copy of a length known only now would be a call.
void Overwrite(char* dst, const char* end, std::string_view zamena, std::uint64_t word,
               std::uint64_t keep) {
  if (zamena.size() > 8 || end - dst < 8) {
    std::memcpy(dst, zamena.data(), zamena.size());
    return;
  }
  std::uint64_t old;
  std::memcpy(&old, dst, 8);
  old = (old & keep) | word;
  std::memcpy(dst, &old, 8);
}

// A replacement as long as the phrase leaves every other byte where it was: the text is folded
// into out a piece at a time, and each piece is searched for the folded phrase while it is still
// in the cache, one compare per byte instead of one per case. An occurrence is overwritten as soon
// as it is found and the search goes on behind it, so no overwritten byte is searched again.
// Whether there was one.
bool ReplaceInPlace(const char* src, char* out, std::size_t size, bool fold,
                    std::string_view phrase, std::string_view zamena) {
  constexpr std::size_t kPiece = std::size_t{16} << 10;
  constexpr std::size_t kBatch = 64;
  // The replacement as the low bytes of a word, and the bytes of a word it leaves.
  std::uint64_t word = 0, keep = ~std::uint64_t{0};
  if (zamena.size() <= 8) {
    std::memcpy(&word, zamena.data(), zamena.size());
    keep = zamena.size() == 8 ? 0 : keep << (8 * zamena.size());
  }
  std::size_t starts[kBatch];
  std::size_t next = 0;
  bool replaced = false;
  for (std::size_t done = 0; done < size;) {
    const std::size_t piece = std::min(kPiece, size - done);
    if (fold) {
      MapBytes(case_table::LowerMap(), src + done, out + done, piece);
    } else {
      std::memcpy(out + done, src + done, piece);
    }
    done += piece;
    const std::string_view ready(out, done);
    for (std::size_t found = kBatch; found == kBatch;) {
      found = FindOccurrences(ready, phrase, next, phrase.size(), Fold::kNo, starts, kBatch);
      for (std::size_t i = 0; i < found; ++i) {
        Overwrite(out + starts[i], out + done, zamena, word, keep);
      }
      if (found == 0) break;
      next = starts[found - 1] + phrase.size();
      replaced = true;
    }
  }
  return replaced;
}

}  // namespace

// A replacement of the phrase's own length needs no moving at all; any other is appended, to a
// string of the text's length that grows when it must.
Text vText::ZamenitelFraz(const Text& text, const Text& fraza, const Text& zamena,
                          Truth caseSensitive) {
  if (KeepsLength(fraza, zamena)) {
    return Text(FilledString(text.view().size(), [&](char* out, std::size_t) {
      ZamenitelFrazInto(text, fraza, zamena, caseSensitive, out);
    }));
  }
  std::string result;
  result.reserve(text.view().size());
  GrownString grown(result);
  const std::string phrase = SoughtPhrase(fraza.view(), FoldUnless(caseSensitive));
  if (ReplaceEach(text.view(), phrase, zamena.view(), !caseSensitive, grown)) {
    razdLen = fraza.Length();
  }
  return Text(std::move(result));
}

// Every occurrence takes at least the phrase's bytes and gives the replacement's.
std::size_t vText::ZamenitelFrazMost(const Text& text, const Text& fraza, const Text& zamena) {
  const std::size_t n = text.view().size(), p = fraza.view().size(), z = zamena.view().size();
  return p == 0 || z <= p ? n : n + n / p * (z - p);
}

std::size_t vText::ZamenitelFrazInto(const Text& text, const Text& fraza, const Text& zamena,
                                     Truth caseSensitive, char* out) {
  const std::string_view source = text.view();
  const bool fold = !caseSensitive;
  if (fraza.empty()) {
    if (fold) {
      MapBytes(case_table::LowerMap(), source.data(), out, source.size());
    } else {
      std::memcpy(out, source.data(), source.size());
    }
    return source.size();
  }
  const std::string phrase = SoughtPhrase(fraza.view(), FoldUnless(caseSensitive));
  Room room(out);
  const bool replaced =
      KeepsLength(fraza, zamena)
          ? ReplaceInPlace(source.data(), out, source.size(), fold, phrase, zamena.view())
          : ReplaceEach(source, phrase, zamena.view(), fold, room);
  if (replaced) razdLen = fraza.Length();
  return KeepsLength(fraza, zamena) ? source.size() : room.size();
}

Text vText::PoslednyayaFraza(const Text& text, std::uint32_t n) {
  return Text(LargeCopy(PoslednyayaFrazaPart(text, n)));
}

std::string_view vText::PoslednyayaFrazaPart(const Text& text, std::uint32_t n) {
  const auto length = static_cast<std::uint32_t>(Length(text));
  if (length > n) return CopiedPart(text, static_cast<std::int32_t>(length - n + 1), n);
  if (length == n) return text.view();
  return {};
}

Text vText::CutOtDo(const Text& text, const Text& fromFraza, const Text& toFraza) {
  return Text(LargeCopy(CutOtDoPart(text, fromFraza, toFraza)));
}

std::string_view vText::CutOtDoPart(const Text& text, const Text& fromFraza, const Text& toFraza) {
  std::string_view part = text.view();
  if (!fromFraza.empty()) {
    part = PartAfter(part, fromFraza.view());
    razdLen = Length(fromFraza);
  }
  if (!toFraza.empty()) {
    part = PartBefore(part, toFraza.view());
    razdLen = Length(toFraza);
  }
  return part;
}

// Walks the list with an offset; pos and razdLen end as the last cut of the list would leave them.
// An item that is empty or not followed by razd is never found, so it ends the walk with 0.
TruthResult vText::FindFrazs(const Text& text, const Text& frazy, const Text& razd) {
  const std::string_view list = frazy.view();
  for (std::size_t item = 0; item < list.size();) {
    razdLen = Length(razd);
    const std::size_t end = razd.empty() ? kNone : list.find(razd.view(), item);
    if (end == kNone) {
      pos = 0;
      return 0;
    }
    pos = static_cast<std::int32_t>(end - item) + 1;
    const std::string_view phrase = list.substr(item, end - item);
    if (phrase.empty() || text.view().find(phrase) == kNone) return 0;
    item = end + razd.view().size();
  }
  return 1;
}

}  // namespace lexomat
