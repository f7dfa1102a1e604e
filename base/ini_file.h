// IniFile: the base's INI layer on one file (its format: ini_document.h). Calls group into
// all-or-nothing operations, so that the window and lexomat-cli processes can share one base.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "base/file_identity.h"
#include "base/skim_cache.h"
#include "toolkit/text.h"

namespace lexomat {

class IniFile {
 public:
  // Names the file (a Windows-1251 name); touches no file. A missing file (or folder) reads as
  // empty and the first write creates it. A file that cannot be read (a folder, no permission, a
  // symbolic link loop, no regular file, too large, an I/O error) fails every call with its
  // cause: EIniFileException "Unable to read " + the name as given in an operation that only
  // reads, "Unable to write to " + the name in one that may change the file, the message of every
  // failed write.
  explicit IniFile(Text fileName);
  ~IniFile();
  IniFile(const IniFile&) = delete;
  IniFile& operator=(const IniFile&) = delete;

  const Text& FileName() const { return fileName_; }

  // Empties list, then adds the name of every section, in file order, repeats included.
  void ReadSections(std::vector<Text>& list);

  // Empties list, then adds the keys of the section, in file order (none when it is missing).
  void ReadSection(const Text& section, std::vector<Text>& list);

  // The key's value in the section, or defaultValue when the section or the key is missing.
  Text ReadString(const Text& section, const Text& key, const Text& defaultValue);

  // Replaces the value of the key's line in place, else adds the line as the section's last,
  // else adds the section with that line at the end of the file. Raises EIniFileException, and
  // changes nothing, for a section name, key or value holding CR or LF, a key holding "=", a
  // section name holding "]", or an entry that would read back as a section header (its key
  // begins with "[" and the key or the value holds "]").
  void WriteString(const Text& section, const Text& key, const Text& value);

  // Removes the key's line; the section's header stays. A missing key or section is no error;
  // a removal that cannot be written raises EIniFileException.
  void DeleteKey(const Text& section, const Text& key);

  // A value found by ReadStringInNumberedSections, with the number of its section.
  struct NumberedValue {
    std::int32_t number;
    Text value;
  };

  // The first non-empty value of key met when reading the sections prefix + "highest",
  // prefix + "highest − 1", … down to prefix + "0" (numbers in plain decimal) with ReadString;
  // none when no such section holds one. Takes one pass over the section headers however large
  // highest is.
  std::optional<NumberedValue> ReadStringInNumberedSections(const Text& prefix,
                                                            std::int32_t highest, const Text& key);

  // Tells the running operation that it will look for the lines of key: its read, when still to
  // come, finds them in the same pass as the section headers. Changes no result; outside an
  // operation, or once the operation has read, it does nothing.
  void ExpectKey(const Text& key);

  // Whether an operation is running on this object.
  bool Running() const { return depth_ > 0; }

  // How many times operations of this object replaced the file, and the identity of the file it
  // wrote last, taken under the lock right after the replacement.
  std::uint64_t Replacements() const { return replacements_; }
  const std::optional<FileIdentity>& LastWritten() const { return lastWritten_; }

  // What an operation may do to the file.
  enum class Access {
    kRead,    // only reads: no lock, nothing created
    kChange,  // may write: locked from its one read to its commit
  };

  // One operation on the file; a call outside any scope is one of its own. A read-only one reads
  // the file once as it stands, unlocked. A changing one takes the base file's lock
  // (LockBaseFile) at its first call, which raises when it cannot be had, reads once under it,
  // and its outermost commit replaces the file atomically when something changed; without the
  // commit the file stays as it was. On a file that cannot be written at all it takes no lock
  // and fails at its first change. Inner scopes join the outer one and must be destroyed in
  // reverse order; a changing scope inside a read-only operation raises EIniFileException at
  // once, since its writes would run without the lock.
  class Scope {
   public:
    Scope(IniFile& ini, Access access);
    // Releases: drops the operation's changes when a changing scope did not commit, and, for the
    // outermost scope, the content and the lock. Writes nothing, never raises.
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

    // Ends a changing scope's work. The outermost writes the changed content (raises
    // EIniFileException when that fails, or when an inner changing scope ended without its
    // commit, and then writes nothing); an inner one only marks its part done. Nothing to do for
    // a read-only scope.
    void Commit();

   private:
    IniFile& ini_;
    Access access_;
    bool committed_ = false;
  };

  // Runs body as one scope of the given access and commits it when body returns; gives what
  // body gives. An exception from body drops the changes and passes on.
  template <typename Body>
  std::invoke_result_t<Body&> Run(Access access, Body&& body) {
    Scope scope(*this, access);
    if constexpr (std::is_void_v<std::invoke_result_t<Body&>>) {
      body();
      scope.Commit();
    } else {
      auto result = body();
      scope.Commit();
      return result;
    }
  }

 private:
  struct Loaded;
  // What a read needs of the content: the section names, those and the values of one key, or
  // everything (the content that a change works on).
  enum class Need { kNames, kKeyValues, kWhole };
  // The running operation's content, read at its first call. A read-only operation that has not
  // asked for everything is read in chunks that keep only what the expected key's reads need; a
  // later read that needs more reads the whole of that same version of the file.
  Loaded& Content(Need need = Need::kWhole, const Text* key = nullptr);
  static bool SkimServes(const std::optional<Text>& skimmedKey, Need need, const Text* key);
  Loaded& Skimmed();
  Loaded& WholeOfSkimmed();
  void RefuseUnwritable(const Loaded& loaded) const;

  Text fileName_;
  int depth_ = 0;
  Access access_ = Access::kRead;    // of the running operation
  bool abandoned_ = false;           // an inner changing scope of it ended without its commit
  std::unique_ptr<Loaded> loaded_;   // the content of the running operation, once read
  std::optional<Text> expectedKey_;  // of the running operation, until it reads
  std::uint64_t generation_ = 0;     // ForkGeneration when the running operation began
  std::uint64_t replacements_ = 0;
  std::optional<FileIdentity> lastWritten_;
  SkimCache skims_;  // of read-only operations, reused while the file keeps its version
};

}  // namespace lexomat
