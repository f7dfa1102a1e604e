#include "base/ini_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <string>
#include <string_view>
#include <utility>

#include "base/atomic_file.h"
#include "base/file_lock.h"
#include "base/ini_document.h"
#include "toolkit/cp1251.h"
#include "toolkit/errors.h"

namespace {

struct FileContent {
  std::string bytes;
  bool writable;  // false when something unreadable stands in the file's place
};

// Reads fd to its end straight into bytes, expecting about sizeHint bytes (one more lets the end
// show without growing). False on a read error.
bool ReadToEnd(int fd, std::size_t sizeHint, std::string& bytes) {
  bytes.resize(sizeHint + 1);
  std::size_t used = 0;
  for (;;) {
    if (used == bytes.size()) bytes.resize(bytes.size() * 2);
    const ssize_t n = ::read(fd, bytes.data() + used, bytes.size() - used);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
  }
  bytes.resize(used);
  return true;
}

// The whole file. A missing file is empty and may be created; anything that cannot be read as a
// regular file is empty too, but writing over it would destroy what stands there.
FileContent ReadWholeFile(const Text& fileName) {
  // O_NONBLOCK: opening a FIFO in the file's place must not hang the operation.
  const int fd = ::open(cp1251::ToPath(fileName).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return FileContent{{}, errno == ENOENT};
  FileContent content{{}, false};
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    content.writable = ReadToEnd(fd, static_cast<std::size_t>(info.st_size), content.bytes);
    if (!content.writable) content.bytes.clear();
  }
  ::close(fd);
  return content;
}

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

}  // namespace

struct IniFile::Loaded {
  FileLock lock;
  IniDocument document;
  bool writable;
  bool changed = false;
};

IniFile::IniFile(Text fileName) : fileName_(std::move(fileName)) {}

IniFile::~IniFile() = default;

IniFile::Scope::Scope(IniFile& ini) : ini_(ini), exceptionsAtStart_(std::uncaught_exceptions()) {
  ++ini_.depth_;
}

IniFile::Scope::~Scope() noexcept(false) {
  if (--ini_.depth_ > 0) return;
  // Taken out first, so the lock is released and the next operation reads afresh whatever
  // happens below.
  const std::unique_ptr<Loaded> loaded = std::move(ini_.loaded_);
  if (!loaded || !loaded->changed || std::uncaught_exceptions() > exceptionsAtStart_) return;
  ReplaceFileAtomically(ini_.fileName_, loaded->document.Bytes());
}

IniFile::Loaded& IniFile::Content() {
  if (loaded_) return *loaded_;
  FileLock lock = LockBaseFile(fileName_);
  FileContent content = ReadWholeFile(fileName_);
  loaded_ = std::unique_ptr<Loaded>(
      new Loaded{std::move(lock), IniDocument(std::move(content.bytes)), content.writable});
  return *loaded_;
}

void IniFile::RefuseUnwritable(const Loaded& loaded) const {
  if (!loaded.writable) throw EIniFileException(fileName_);
}

void IniFile::ReadSections(std::vector<Text>& list) {
  Scope operation(*this);
  list.clear();
  for (std::string_view name : Content().document.SectionNames()) list.emplace_back(name);
}

void IniFile::ReadSection(const Text& section, std::vector<Text>& list) {
  Scope operation(*this);
  list.clear();
  for (std::string_view key : Content().document.Keys(section.view())) list.emplace_back(key);
}

Text IniFile::ReadString(const Text& section, const Text& key, const Text& defaultValue) {
  Scope operation(*this);
  const auto value = Content().document.Value(section.view(), key.view());
  return value ? Text(*value) : defaultValue;
}

std::optional<IniFile::NumberedValue> IniFile::ReadStringInNumberedSections(const Text& prefix,
                                                                            std::int32_t highest,
                                                                            const Text& key) {
  Scope operation(*this);
  const auto found = Content().document.HighestNonEmptyValue(prefix.view(), highest, key.view());
  if (!found) return std::nullopt;
  return NumberedValue{found->number, Text(found->value)};
}

void IniFile::WriteString(const Text& section, const Text& key, const Text& value) {
  if (Unstorable(section, key, value)) throw EIniFileException(fileName_);
  Scope operation(*this);
  Loaded& loaded = Content();
  // Refused before the change, so that the operation ends here, as a failed write would.
  RefuseUnwritable(loaded);
  if (loaded.document.Write(section.view(), key.view(), value.view())) loaded.changed = true;
}

void IniFile::DeleteKey(const Text& section, const Text& key) {
  Scope operation(*this);
  Loaded& loaded = Content();
  if (!loaded.document.Delete(section.view(), key.view())) return;
  RefuseUnwritable(loaded);
  loaded.changed = true;
}
