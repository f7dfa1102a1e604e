// SPDX-License-Identifier: MIT
// QuestionIndex: the normal forms (toolkit/question_form.h) of the questions of one version of a
// base file, kept by the process that asks, to find the stored question a message means among a
// million in a fraction of a millisecond. The base file stays the only stored form: the index
// holds the file open and reads a found entry's line from that same version.
//
// How a message finds its question: each normal form is cut into the triples of neighbouring
// characters it holds (with a mark at each end); a typo changes at most four of them, and a
// letter replaced by its key's neighbour, half a typo, three. Every stored form is listed under
// its 3h + 1 triples that are rarest in the base, h being the halves of a typo it allows (at most
// 4), and a message looks among the questions listed under its own 13 rarest:
// a question within two typos of the message shares one of them, whatever the rest of the base
// holds. The few questions found so are weighed by their length and the characters they hold,
// and those that may still be close enough compared character by character, those that share
// the most triples first, so that a close one found early cuts the others' comparisons short.
// Limits, so that any message takes bounded time: of a list of more than 65536 questions the
// first 65536 are looked at, and at most 4096 candidates of all the message's forms are
// compared.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/entry_list.h"
#include "base/file_identity.h"
#include "toolkit/text.h"

namespace lexomat {

class QuestionIndex {
 public:
  // Reads the file at path once, as it stands; a missing or unreadable file, or anything but a
  // regular file, gives an index of no questions. Raises std::bad_alloc when memory runs out.
  explicit QuestionIndex(const std::filesystem::path& path);
  ~QuestionIndex();
  QuestionIndex(const QuestionIndex&) = delete;
  QuestionIndex& operator=(const QuestionIndex&) = delete;

  // The identity of the version the index describes (none: nothing was there).
  const std::optional<FileIdentity>& Identity() const { return identity_; }
  void SetIdentity(const std::optional<FileIdentity>& identity) { identity_ = identity; }

  // Whether every entry with answers lies where ReadOtvety finds it: section names of the plain
  // form «L_N», each once and in rising order per length, each key once. Only such a file's
  // answers are read from the index's own version; otherwise a caller asks the base.
  bool Regular() const { return regular_; }

  struct Match {
    std::uint32_t entry;
    double distance;
  };

  // The entry closest to message (Windows-1251) in any of its forms (question_form.h), among
  // those close enough; the earlier entry of two equally close. None when no entry is.
  std::optional<Match> Search(std::string_view message);

  // An entry's question (its key without the "?") and its answers text.
  std::pair<Text, Text> Entry(std::uint32_t entry) const;

  // After this process changed the file: question now has answersText (empty: no entry). The
  // entry of the same key, if any, is replaced; nothing else is read again.
  void Update(const Text& question, const Text& answersText);

  // How many entries the index holds, replaced ones included.
  std::size_t Size() const { return formStart_.size() - 1; }

 private:
  void Read(int fd, std::size_t size);
  void Line(std::string_view line, std::size_t at);
  void IndexForms();
  // An entry whose form was appended to forms_ (by Add or directly), its line at lineAt.
  void Add(std::string_view form, std::uint32_t lineAt);
  void Added(std::uint32_t lineAt);
  // An entry listed under some of a form's rarest triples: how many, and which form.
  struct Candidate {
    std::uint32_t shared, form, entry;
  };
  // Appends the entries listed under the rarest triples of form, each once.
  void Collect(std::string_view form, std::uint32_t formIndex,
               std::vector<Candidate>& candidates) const;
  // The first most of candidates when ordered by shared, the most first, and then as they are.
  static std::vector<Candidate> MostShared(const std::vector<Candidate>& candidates,
                                           std::size_t most);
  std::uint32_t Frequency(std::uint32_t gram) const;
  std::string_view Form(std::uint32_t entry) const {
    return std::string_view(forms_).substr(formStart_[entry],
                                           formStart_[entry + 1] - formStart_[entry]);
  }
  // Asks memory early for what comparing the candidates after the one at at will read.
  void FetchAhead(const std::vector<Candidate>& candidates, std::size_t at,
                  const std::vector<std::string>& forms) const;
  template <typename Visit>
  void ForEachListed(std::uint32_t gram, std::size_t most, Visit visit) const;

  int fd_ = -1;
  std::optional<FileIdentity> identity_;
  bool regular_ = true;
  // The section that the line being read belongs to, while reading: its key length, or -1 when
  // no entry of it counts.
  std::int32_t sectionLength_ = -1;
  std::unordered_map<std::int32_t, std::int32_t> lastNumber_;  // per key length, while reading
  std::vector<std::uint64_t> sectionsSeen_, keyHashes_;        // while reading

  std::string forms_;                     // every entry's form, one after the other
  std::vector<std::uint32_t> formStart_;  // entry i's form begins at [i], ends at [i + 1]
  std::vector<std::uint32_t> lineAt_;     // where entry i's line begins in the file
  std::vector<bool> replaced_;
  std::vector<std::uint8_t> allowance_;  // the typos entry i allows, in halves
  // Entries added by Update: their question and answers text.
  std::unordered_map<std::uint32_t, std::pair<Text, Text>> added_;

  // The triples present at reading (in the sample counted, or listing an entry), each at its
  // slot, with how often it occurs in the sample and where its list of entries begins in listed_
  // (the list of slot i ends where that of i + 1 begins); slotOf_ gives each triple's slot, by
  // code, so that a lookup's triples are found each with one read.
  static constexpr std::uint32_t kNoSlot = ~std::uint32_t{0};
  std::vector<std::uint32_t> slotOf_, gramCount_, listStart_;
  EntryList listed_;
  std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> addedListed_;
};

}  // namespace lexomat
