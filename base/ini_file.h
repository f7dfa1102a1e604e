// IniFile: the INI layer of the question-and-answer base, on one file (format and choices in
// ini_document.h). Every call works on the file's content at that moment and keeps no copy of
// it between operations; writes reach the file when the operation that made them ends.
//
// Operations: an IniFile::Scope groups calls into one all-or-nothing operation. The outermost
// scope, at its first call, takes the base file's lock (file_lock.h) and reads the file once;
// every call within it works on that content in memory and sees the earlier writes; when the
// scope ends normally with something changed, the new content replaces the file in one atomic
// step (atomic_file.h) before the lock is released. When it ends by an exception, its changes
// are dropped and the file stays exactly as it was. Inner scopes join the outer one. A call made
// outside any scope is an operation of its own.
//
// Failures: a write that cannot be made raises EIniFileException "Unable to write to " + the
// file name as given. A file that cannot be read (a folder in its place, no permission, not a
// regular file) reads as empty and every change to it fails; a missing file reads as empty and
// is created by the first write. When the lock cannot be had within kBaseLockTimeout, the first
// call of the operation raises the same EIniFileException and nothing is read or written.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "toolkit/text.h"

class IniFile {
 public:
  // Names the file (a Windows-1251 name); touches no file.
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

  // One operation on the file; see the top of this header. Scopes nest and must be destroyed in
  // reverse order of construction. The destructor of the outermost scope writes the file and
  // raises EIniFileException when that fails (it never raises while an exception is unwinding).
  class Scope {
   public:
    explicit Scope(IniFile& ini);
    ~Scope() noexcept(false);
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    IniFile& ini_;
    int exceptionsAtStart_;
  };

 private:
  struct Loaded;
  Loaded& Content();
  void RefuseUnwritable(const Loaded& loaded) const;

  Text fileName_;
  int depth_ = 0;
  std::unique_ptr<Loaded> loaded_;  // the content of the running operation, once read
};
