#include "base/ini_file.h"

#include <cerrno>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/ini_document.h"
#include "base/lock/atomic_file.h"
#include "base/lock/file_lock.h"
#include "base/lock/fork_safety.h"
#include "base/whole_file.h"
#include "toolkit/cp1251.h"
#include "toolkit/errors.h"

namespace lexomat {

namespace {

bool HoldsLineBreak(const Text& t) {
  return t.view().find_first_of("\r\n") != std::string_view::npos;
}

bool Holds(const Text& t, char c) {
  return t.view().find(c) != std::string_view::npos;
}

// What the file could not give back as written: a line break would end the line, "=" the key,
// "]" the section name, and an entry line beginning with "[" and holding "]" reads as a header.
bool Unstorable(const Text& section, const Text& key, const Text& value) {
  if (HoldsLineBreak(section) || HoldsLineBreak(key) || HoldsLineBreak(value)) return true;
  if (Holds(section, ']') || Holds(key, '=')) return true;
  return key.view().starts_with('[') && (Holds(key, ']') || Holds(value, ']'));
}

// A missing file is an empty base; so is one whose folder is missing or a file. Any other
// failure to read must be told, since an unreadable base is no empty one: by an operation that
// may change the file as the write that it cannot make, by one that reads as a failed read.
void RefuseUnread(const Text& fileName, int error, IniFile::Access access) {
  if (error == 0 || error == ENOENT || error == ENOTDIR) return;
  if (access == IniFile::Access::kChange) throw EIniFileException(fileName, error);
  throw EIniFileException::Reading(fileName, error);
}

}  // namespace

struct IniFile::Loaded {
  IniDocument document;
  // Why a change must fail, when something unreadable stands in the file's place or the file may
  // not be written (then there is no lock either).
  std::optional<EIniFileException> refusal;
  std::optional<BaseFileLock> lock;
  bool changed = false;
  // A skimmed read's: the open file, and the key whose values the document holds (none: only
  // the section names).
  std::unique_ptr<ReadableFile> file = nullptr;
  std::optional<Text> skimmedKey = std::nullopt;
};

// Whether a skim that kept the values of skimmedKey (none: the section names only) serves a read.
bool IniFile::SkimServes(const std::optional<Text>& skimmedKey, Need need, const Text* key) {
  if (need == Need::kNames) return true;
  return need == Need::kKeyValues && key && skimmedKey && *key == *skimmedKey;
}

IniFile::IniFile(Text fileName) : fileName_(std::move(fileName)) {}

IniFile::~IniFile() = default;

IniFile::Scope::Scope(IniFile& ini, Access access) : ini_(ini), access_(access) {
  // In a forked child, an operation that another thread of the parent was running will never
  // end: it is dropped unfinished (its locks went with the fork), never joined. Its content is
  // let go without being destroyed, since that thread may have been changing it.
  if (ini_.depth_ > 0 && ini_.generation_ != ForkGeneration()) {
    (void)ini_.loaded_.release();
    ini_.depth_ = 0;
    ini_.expectedKey_.reset();
  }
  if (ini_.depth_ > 0 && access == Access::kChange && ini_.access_ == Access::kRead) {
    throw EIniFileException(ini_.fileName_, 0, "a change was asked for within a reading");
  }
  if (ini_.depth_++ > 0) return;
  ini_.access_ = access;
  ini_.abandoned_ = false;
  ini_.generation_ = ForkGeneration();
}

IniFile::Scope::~Scope() {
  if (access_ == Access::kChange && !committed_) ini_.abandoned_ = true;
  if (--ini_.depth_ > 0) return;
  ini_.loaded_.reset();
  ini_.expectedKey_.reset();
}

void IniFile::Scope::Commit() {
  if (access_ == Access::kRead || committed_) return;
  committed_ = true;
  if (ini_.depth_ > 1) return;
  // Taken out first, so that the lock goes with it after the write and the next operation
  // reads afresh whatever happens below.
  const std::unique_ptr<Loaded> loaded = std::move(ini_.loaded_);
  // A part of the operation gave up (its exception was caught on the way): its changes are
  // lost, which must not pass for success.
  if (ini_.abandoned_) {
    throw EIniFileException(ini_.fileName_, 0, "a part of the operation failed before it");
  }
  if (!loaded || !loaded->changed) return;
  // Written piece by piece: the unchanged runs straight from the bytes as read.
  std::vector<std::string_view> pieces;
  try {
    pieces = loaded->document.Pieces();
  } catch (const std::bad_alloc&) {
    throw EIniFileException(ini_.fileName_, ENOMEM);
  }
  if (!loaded->lock) throw EIniFileException(ini_.fileName_, 0, "the base file was not locked");
  ReplaceFileAtomically(*loaded->lock, ini_.fileName_, pieces);
  // Still under the lock, so no other writer's version can be taken for this one's.
  ini_.lastWritten_ = IdentityAt(cp1251::ToPath(ini_.fileName_));
  ++ini_.replacements_;
}

IniFile::Loaded& IniFile::Content(Need need, const Text* key) {
  if (loaded_ && loaded_->file && !SkimServes(loaded_->skimmedKey, need, key)) {
    return WholeOfSkimmed();
  }
  if (loaded_) return *loaded_;
  if (access_ == Access::kRead && SkimServes(expectedKey_, need, key)) return Skimmed();
  // Where nothing can be written there is nothing to guard: no lock, and no lock file beside a
  // read-only base or a device.
  std::optional<EIniFileException> refusal;
  if (access_ == Access::kChange) refusal = ReplacementRefusal(fileName_);
  std::optional<BaseFileLock> lock;
  if (access_ == Access::kChange && !refusal) lock.emplace(LockBaseFile(fileName_));
  WholeFileOf<ByteBuffer> file = ReadWholeFileBuffer(cp1251::ToPath(fileName_));
  RefuseUnread(fileName_, file.error, access_);
  try {
    loaded_.reset(new Loaded{expectedKey_ ? IniDocument(std::move(file.bytes), expectedKey_->view())
                                          : IniDocument(std::move(file.bytes)),
                             refusal, std::move(lock)});
  } catch (const std::bad_alloc&) {
    // A file too large to parse in the memory at hand cannot be read.
    RefuseUnread(fileName_, ENOMEM, access_);
  }
  return *loaded_;
}

// The file goes by in chunks while the scan keeps the few lines that the reads need: no buffer
// of the file's size is faulted in, and each chunk is scanned while it is still in the cache.
// A version of the file already skimmed for the key is not read again: the file stays open, so
// that a read of the whole still reads that version.
IniFile::Loaded& IniFile::Skimmed() {
  const std::int64_t begun = StampClockNs();
  auto file = std::make_unique<ReadableFile>(cp1251::ToPath(fileName_));
  std::optional<std::string_view> key;
  if (expectedKey_) key = expectedKey_->view();
  const std::optional<FileVersion>& version = file->Version();
  const std::string* held = version ? skims_.Find(*version, key) : nullptr;
  IniSkim skim(key);
  std::string_view kept;
  if (held) {
    kept = *held;
  } else {
    const int error = file->ReadLines([&](std::string_view lines) { skim.Add(lines); });
    RefuseUnread(fileName_, error, access_);
    if (error == 0) kept = skim.Kept();
    if (error == 0 && version) skims_.Store(file->Descriptor(), *version, begun, key, kept);
  }
  loaded_.reset(new Loaded{key ? IniDocument(ByteBuffer(kept), *key) : IniDocument(kept),
                           std::nullopt, std::nullopt});
  loaded_->file = std::move(file);
  loaded_->skimmedKey = expectedKey_;
  return *loaded_;
}

IniFile::Loaded& IniFile::WholeOfSkimmed() {
  const std::unique_ptr<ReadableFile> file = std::move(loaded_->file);
  ByteBuffer bytes;
  RefuseUnread(fileName_, file->ReadWhole(bytes), access_);
  try {
    loaded_.reset(new Loaded{IniDocument(std::move(bytes)), std::nullopt, std::nullopt});
  } catch (const std::bad_alloc&) {
    throw EIniFileException::Reading(fileName_, ENOMEM);
  }
  return *loaded_;
}

void IniFile::ExpectKey(const Text& key) {
  if (depth_ > 0 && !loaded_) expectedKey_ = key;
}

void IniFile::RefuseUnwritable(const Loaded& loaded) const {
  if (loaded.refusal) throw *loaded.refusal;
}

void IniFile::ReadSections(std::vector<Text>& list) {
  Scope operation(*this, Access::kRead);
  list.clear();
  for (std::string_view name : Content(Need::kNames).document.SectionNames()) {
    list.emplace_back(name);
  }
}

void IniFile::ReadSection(const Text& section, std::vector<Text>& list) {
  Scope operation(*this, Access::kRead);
  list.clear();
  for (std::string_view key : Content().document.Keys(section.view())) list.emplace_back(key);
}

Text IniFile::ReadString(const Text& section, const Text& key, const Text& defaultValue) {
  Scope operation(*this, Access::kRead);
  const auto value = Content(Need::kKeyValues, &key).document.Value(section.view(), key.view());
  return value ? Text(*value) : defaultValue;
}

std::optional<IniFile::NumberedValue> IniFile::ReadStringInNumberedSections(const Text& prefix,
                                                                            std::int32_t highest,
                                                                            const Text& key) {
  Scope operation(*this, Access::kRead);
  const auto found = Content(Need::kKeyValues, &key)
                         .document.HighestNonEmptyValue(prefix.view(), highest, key.view());
  if (!found) return std::nullopt;
  return NumberedValue{found->number, Text(found->value)};
}

void IniFile::WriteString(const Text& section, const Text& key, const Text& value) {
  if (Unstorable(section, key, value)) {
    throw EIniFileException(fileName_, 0,
                            "the file cannot hold a line break in a name, key or value, \"=\" "
                            "in a key, \"]\" in a section name, or an entry that reads as a "
                            "section");
  }
  Run(Access::kChange, [&] {
    Loaded& loaded = Content();
    // Refused before the change, so that the operation ends here, as a failed write would.
    RefuseUnwritable(loaded);
    if (loaded.document.Write(section.view(), key.view(), value.view())) loaded.changed = true;
  });
}

void IniFile::DeleteKey(const Text& section, const Text& key) {
  Run(Access::kChange, [&] {
    Loaded& loaded = Content();
    if (!loaded.document.Delete(section.view(), key.view())) return;
    RefuseUnwritable(loaded);
    loaded.changed = true;
  });
}

}  // namespace lexomat
