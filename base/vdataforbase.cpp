#include "base/vdataforbase.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>

#include "base/ini_file.h"
#include "base/question_index.h"
#include "toolkit/cp1251.h"
#include "toolkit/integer_text.h"

namespace lexomat {

namespace {

// More keys than this in the last section of a length begin the next section.
constexpr std::size_t kMaxKeysBeforeNewSection = 1987;

Text Key(const Text& question) {
  return Text("?") + question;
}

// The number after n in signed 32-bit arithmetic, wrapping as the base's integers do, so a
// hand-edited section number at the top of the range cannot overflow.
std::int32_t Next(std::int32_t n) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(n) + 1u);
}

// LastSection's walk over the section names, on ini with scratch objects of the caller's.
std::int32_t LastSectionIn(IniFile& ini, vText& scratch, std::vector<Text>& names,
                           std::int32_t keyLength) {
  ini.ReadSections(names);
  for (auto name = names.rbegin(); name != names.rend(); ++name) {
    if (StrToInt(scratch.DoPosle(*name, 1, Text("_"))) != keyLength) continue;
    return StrToInt(scratch.DoPosle(*name, 0, Text("_")));
  }
  return 0;
}

// Where ReadOtvety's walk ends for key: the last section number of its length, and the entry
// found on the way down from it, if any.
struct Walk {
  std::int32_t last;
  std::optional<IniFile::NumberedValue> found;
};

Walk WalkOtvety(IniFile& ini, vText& scratch, std::vector<Text>& names, const Text& key) {
  const IniFile::Scope operation(ini, IniFile::Access::kRead);
  ini.ExpectKey(key);
  const std::int32_t last = LastSectionIn(ini, scratch, names, Length(key));
  if (last < 0) return {last, std::nullopt};
  // Reading "L_last", "L_last-1", … "L_0" by name, in one pass over the headers.
  return {last, ini.ReadStringInNumberedSections(IntToStr(Length(key)) + Text("_"), last, key)};
}

}  // namespace

vDataForBase::vDataForBase(const Text& path) {
  if (!BaseFileExists(path)) {
    // O_EXCL: never truncate a file that appeared meanwhile. A failure shows at the first write.
    const int fd =
        ::open(cp1251::ToPath(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) ::close(fd);
  }
  ini = std::make_unique<IniFile>(path);
}

struct vDataForBase::Noted {
  std::optional<FileIdentity> read;  // the version the operation read
  std::vector<std::pair<Text, Text>> entries;
};

vDataForBase::~vDataForBase() = default;

std::vector<Text> Answers(const Text& answersText) {
  std::vector<Text> answers;
  std::string_view rest = answersText.view();
  for (std::size_t end; (end = rest.find('|')) != std::string_view::npos;) {
    answers.emplace_back(rest.substr(0, end));
    rest.remove_prefix(end + 1);
  }
  return answers;
}

// A file whose entries may lie elsewhere than the index saw them is asked through ReadOtvety's
// own walk; when that read meets another version of the file than the one indexed, the index is
// read again and the search made anew.
std::optional<FoundQuestion> vDataForBase::FindQuestion(const Text& message) {
  const std::filesystem::path path = cp1251::ToPath(ini->FileName());
  for (;;) {
    if (!index_ || index_->Identity() != IdentityAt(path)) {
      index_.reset();
      index_ = std::make_unique<QuestionIndex>(path);
    }
    const auto match = index_->Search(message.view());
    if (!match) return std::nullopt;
    auto [question, answersText] = index_->Entry(match->entry);
    if (index_->Regular()) return FoundQuestion{question, Answers(answersText), match->distance};
    answersText = OtvetyOf(question);
    if (index_->Identity() != IdentityAt(path)) continue;
    std::vector<Text> answers = Answers(answersText);
    if (answers.empty()) return std::nullopt;
    return FoundQuestion{question, std::move(answers), match->distance};
  }
}

void vDataForBase::NoteChanged(const std::vector<Text>& questions) {
  noted_.reset();
  if (!index_ || !index_->Regular()) return;
  // Under the operation's lock: the version it read is the one at the path.
  noted_ = std::make_unique<Noted>();
  noted_->read = IdentityAt(cp1251::ToPath(ini->FileName()));
  for (const Text& question : questions) {
    vText scratch;
    std::vector<Text> names;
    const Walk walk = WalkOtvety(*ini, scratch, names, Key(question));
    noted_->entries.emplace_back(question, walk.found ? walk.found->value : Text());
  }
}

void vDataForBase::IndexNoted(std::uint64_t replacementsBefore) {
  const std::unique_ptr<Noted> noted = std::move(noted_);
  if (!noted || !index_ || ini->Replacements() == replacementsBefore) return;
  if (index_->Identity() != noted->read) return;
  for (const auto& [question, answersText] : noted->entries) index_->Update(question, answersText);
  index_->SetIdentity(ini->LastWritten());
}

TruthResult vDataForBase::BaseFileExists(const Text& path) {
  struct stat info {};
  // lstat: any entry of that name counts, a folder or a dangling symbolic link included.
  return ::lstat(cp1251::ToPath(path).c_str(), &info) == 0;
}

std::int32_t vDataForBase::LastSection(std::int32_t keyLength) {
  section = LastSectionIn(*ini, *this, list, keyLength);
  return section;
}

Text vDataForBase::MakeSectionName(const Text& key, const Text& joiningText) {
  sectionName = IntToStr(Length(key)) + joiningText + IntToStr(section);
  return sectionName;
}

Text vDataForBase::ReadOtvety(const Text& question) {
  const Text key = Key(question);
  // Empty from the start, so a walk that never runs (a negative last number) finds nothing.
  otvety = Text();
  const Walk walk = WalkOtvety(*ini, *this, list, key);
  section = walk.last;
  if (section < 0) return otvety;
  section = walk.found ? walk.found->number : 0;
  MakeSectionName(key, Text("_"));
  if (!walk.found) {
    section = -1;
    return otvety;
  }
  otvety = walk.found->value;
  return otvety;
}

// An INI layer and scratch objects of its own: nothing of this object is touched, so threads
// may call it at once.
Text vDataForBase::OtvetyOf(const Text& question) const {
  IniFile own(ini->FileName());
  vText scratch;
  std::vector<Text> names;
  const Walk walk = WalkOtvety(own, scratch, names, Key(question));
  return walk.found ? walk.found->value : Text();
}

void vDataForBase::WriteVopros(const Text& question, const Text& answers) {
  ini->Run(IniFile::Access::kChange, [&] {
    const Text key = Key(question);
    const Text length = IntToStr(Length(key));
    sectionName = length + Text("_") + IntToStr(LastSection(Length(key)));
    ini->ReadSection(sectionName, list);
    if (list.size() > kMaxKeysBeforeNewSection) {
      // Asked again rather than reused: the second look-up leaves the section names in list.
      sectionName = length + Text("_") + IntToStr(Next(LastSection(Length(key))));
    }
    ini->WriteString(sectionName, key, answers + razd);
  });
}

void vDataForBase::AppendOtvet(const Text& question, const Text& answer) {
  // Only a walk that found nothing leaves a negative number; a section "L_-1" written now would
  // hide every entry of that key length from later lookups.
  if (section < 0) return;
  ini->Run(IniFile::Access::kChange, [&] {
    const Text key = Key(question);
    MakeSectionName(key, Text("_"));
    Text old = ini->ReadString(sectionName, key, Text());
    // An unterminated tail is closed first, so it stays an answer of its own.
    if (!old.empty() && !old.view().ends_with(razd.view())) old += razd;
    ini->WriteString(sectionName, key, old + answer + razd);
  });
}

void vDataForBase::StoreOtvety(const Text& question, const Text& answers) {
  ini->WriteString(sectionName, Key(question), answers + razd);
}

Text vDataForBase::RemoveVopros(const Text& question) {
  return ini->Run(IniFile::Access::kChange, [&] {
    const Text found = ReadOtvety(question);
    if (!found.empty()) ini->DeleteKey(sectionName, Key(question));
    return otvety;
  });
}

}  // namespace lexomat
