// IniDocument: the content of one INI file held in memory, parsed once, read and changed in
// place and written back whole. The file format and every choice of the INI layer:
//
// - Lines end with CR LF; a line ended by LF alone, and a last line without any line end, are
//   read too. A CR right before an LF belongs to the line end, any other CR to the line.
// - A section header is a line that begins with "[" and holds a "]"; its name is what lies
//   between the "[" and the first "]". An entry is any other line that holds "=": its key is what
//   comes before the first "=", its value all that follows. Nothing is trimmed: blanks survive.
// - Lines before the first header, and lines that are neither header nor entry, are kept in
//   place and never read as entries.
// - Section names and keys compare without regard to case by the Windows-1251 case table. When a
//   name occurs twice, the first section of that name is the one read and written; within it,
//   the first line of a key. Section name lists include repeats.
// - No byte-order mark is recognised: EF BB BF are three bytes of the first line.
// - Lines that no change touches are written back byte for byte with their own line ends; every
//   line written or added ends with CR LF, and a last line without line end gets CR LF when a
//   line is added behind it. A replaced value keeps the key as the file spells it.
// - Limits: the whole file is held in memory; there is no limit on line length or on the number
//   of lines or sections. Reading and changing never split more than the line concerned off the
//   bytes as read, so a document costs little more than its bytes.
//
// The views that the readers return point into the document and stay valid until it changes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/byte_buffer.h"

namespace lexomat {

// The walk by which a document is parsed: through text that begins at a line start and holds
// whole lines, it finds every section header and, in each section, the first line of one key.
// Text may come in consecutive runs of whole lines; the walk goes on from one to the next.
class LineScan {
 public:
  // Looks for the lines of *key (which must outlive the walk), or for headers only when null.
  explicit LineScan(const std::string_view* key = nullptr) : key_(key) {}

  // Calls header(at, name) for each header line and keyLine(at, next) for the first line of the
  // key in each section, at where the line begins in text, next where the line after it does.
  template <typename Header, typename KeyLine>
  void Scan(std::string_view text, Header header, KeyLine keyLine);

 private:
  const std::string_view* key_;
  bool searching_ = false;  // in a section whose key line is still to be found
};

class IniDocument {
 public:
  // Parses bytes; every byte string is a document (the empty one has no sections).
  explicit IniDocument(ByteBuffer bytes);
  // The same, finding in that one pass also the first line of key in every section, so that
  // reading or writing that key in a section that no change has touched searches no more.
  IniDocument(ByteBuffer bytes, std::string_view key);
  // The same on a copy of bytes.
  explicit IniDocument(std::string_view bytes = {});

  IniDocument(const IniDocument&) = delete;
  IniDocument& operator=(const IniDocument&) = delete;

  // The names of all header lines, in file order, repeats included.
  std::vector<std::string_view> SectionNames() const;

  // The keys of the first section named `section`, in file order; empty when there is none.
  std::vector<std::string_view> Keys(std::string_view section) const;

  // The value of `key` in the first section named `section`; none when either is missing.
  std::optional<std::string_view> Value(std::string_view section, std::string_view key) const;

  // A value found among numbered sections, and the number of its section.
  struct NumberedValue {
    std::int32_t number;
    std::string_view value;
  };

  // Among the sections named `prefix` followed by a number from 0 to `highest` in plain decimal
  // (no sign, no leading zero), the one with the highest number whose `key` holds a non-empty
  // value, as reading each name from `highest` down to 0 would find it; none when no section of
  // that range holds one. One pass over the section headers, then a search of the matching
  // sections from the highest number down that ends at the first find.
  std::optional<NumberedValue> HighestNonEmptyValue(std::string_view prefix, std::int32_t highest,
                                                    std::string_view key) const;

  // Sets the value of `key` in the first section named `section`: its first line is replaced in
  // place (the key keeps its spelling), else a line is added as the section's last, else the
  // section is added at the end with that one line. Returns whether the bytes changed (writing
  // the value a key already holds changes nothing). The caller refuses names holding CR or LF.
  bool Write(std::string_view section, std::string_view key, std::string_view value);

  // Removes the first line of `key` in the first section named `section`; the header stays.
  // Returns whether a line was removed (a missing key or section is no error).
  bool Delete(std::string_view section, std::string_view key);

  // The document's file bytes as consecutive non-empty pieces, most of them views of the bytes
  // as read, for a gathering write that never joins them into one copy.
  std::vector<std::string_view> Pieces() const;

  // The document as file bytes: the pieces joined.
  std::string Bytes() const;

 private:
  // The bytes of a section are runs of whole lines in file order: at first one run, its bytes
  // as read; a change splits the run around the line that it replaces or removes, and a line
  // written is a run of its own. A run never splits a line, so each begins at a line start, and
  // a change costs no more than the number of runs, however long the section.
  static constexpr std::size_t kNone = std::string_view::npos;
  struct Section {
    std::string_view name;
    std::vector<std::string_view> runs;  // the header line first; never an empty one
    // Whether the parse found where the key given to it stands in this section, until the
    // section changes: at keyLine of its one run, or nowhere when that is kNone.
    bool keyLineKnown = false;
    std::size_t keyLine = kNone;
  };
  // A line of a section: the run that holds it and where in that run it begins and ends (after
  // its line end).
  struct Place {
    std::size_t run, begin, end;
  };

  // The first line of key after the header line; none when there is none.
  std::optional<Place> KeyLine(const Section& section, std::string_view key) const;
  // Calls visit with the text of each line after the header (without its line end).
  template <typename Visit>
  static void ForEachBodyLine(const Section& section, Visit visit);
  // The value of the line at place, for a key of keySize bytes.
  static std::string_view ValueAt(const Section& section, const Place& place, std::size_t keySize);
  std::optional<std::string_view> ValueIn(const Section& section, std::string_view key) const;
  // The parse of both: with a key when key is not null.
  IniDocument(ByteBuffer bytes, const std::string_view* key);
  // Ends the last section, whose bytes began at sectionStart, before start, and begins one
  // whose header line (named name) is at start; sectionStart moves there.
  void BeginSection(std::size_t start, std::string_view name, std::size_t& sectionStart);
  const Section* Find(std::string_view name) const;
  std::string_view Own(std::string text);
  // The run at place.run without the line at place, and with `instead` in its stead when given.
  void ReplaceLine(Section& section, const Place& place, std::string_view instead);
  void CloseLastLine(Section& section);
  // Forgets what the memo holds; called before every change.
  void Changing();

  ByteBuffer bytes_;
  std::string parsedKey_;            // the key whose lines the parse found
  std::deque<std::string> written_;  // lines written since parsing; stable addresses
  std::vector<Section> sections_;
  // Folded name -> index of the first section of that name, once Find has indexed them.
  mutable std::unordered_map<std::string, std::size_t> firstByName_;
  mutable bool indexedByName_ = false;
  // The last key line looked for, and where it was found, until the next change: an operation
  // asks for one line several times (to read it, then to write it) and searches it once.
  struct Memo {
    const Section* section;
    std::string key;
    std::optional<Place> place;
  };
  mutable std::optional<Memo> memo_;
};

// What a read that asks only for the section names and the values of one key needs of a file:
// its header lines and, in each section, the first line of the key, kept while the file goes by
// in runs of whole lines. The document of the kept lines gives the same section names, and the
// same values of that key in every section, as the document of the whole file; a few bytes a
// section instead of the file's size.
class IniSkim {
 public:
  // Keeps the lines of key, or the header lines only when there is none.
  explicit IniSkim(std::optional<std::string_view> key);

  IniSkim(const IniSkim&) = delete;
  IniSkim& operator=(const IniSkim&) = delete;

  // Takes in the next run of whole lines of the file (the first from the file's start).
  void Add(std::string_view lines);

  // The lines kept, in file order, with their line ends.
  std::string_view Kept() const { return kept_; }

 private:
  std::string key_;
  std::string_view keyView_;  // of key_, for the scan
  LineScan scan_;
  std::string kept_;
};

}  // namespace lexomat
