// Fuzz target: the INI layer on a real file. The input is a file's content and a short script of
// ReadSections, ReadSection, ReadString, WriteString and DeleteKey on names and keys drawn from
// the file and the input; every result and the file afterwards are compared with a
// straightforward INI document. So a written value reads back, untouched lines survive byte for
// byte, a call that changes nothing leaves the file alone, and no content crashes the layer.
// The script runs either call by call (each its own operation) or inside one operation.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/ini_file.h"
#include "base/testing/file_bytes.h"
#include "fuzz_check.h"
#include "fuzz_input.h"
#include "scratch_file.h"
#include "straight_ini.h"
#include "toolkit/errors.h"

using namespace lexomat;

namespace fs = std::filesystem;

namespace {

using fuzz::CheckEqual;

constexpr std::string_view kAlphabet = "ab[]=\r\n\xC0\xE0";

// The fuzzed file.
const fs::path& FilePath() {
  return fuzz::ScratchFile("ini", "fuzz.ini");
}

ino_t Inode() {
  struct stat info {};
  ::stat(FilePath().c_str(), &info);
  return info.st_ino;
}

std::vector<std::string> Strings(const std::vector<Text>& texts) {
  std::vector<std::string> out;
  for (const Text& t : texts) out.push_back(t.str());
  return out;
}

class Script {
 public:
  Script(fuzz::Input& in, straight::Ini& model, IniFile& ini, bool eachCallOwnOperation)
      : in_(in), model_(model), ini_(ini), eachCallOwn_(eachCallOwnOperation) {}

  void Step() {
    const ino_t before = Inode();
    const bool changed = RunOne();
    if (!eachCallOwn_) return;
    CheckEqual(FileBytes(FilePath()), model_.Bytes(), "file after the call");
    if (!changed) CheckEqual(Inode(), before, "a call that changes nothing rewrites nothing");
  }

 private:
  // A section name: one of the file's (its case changed at times) or a fresh one.
  std::string Name(const std::vector<std::string>& existing) {
    std::string name = existing.empty() || in_.Bool()
                           ? in_.NextText(kAlphabet).str().substr(0, 6)
                           : existing[in_.Choice(static_cast<int>(existing.size()))];
    if (in_.Bool()) name = straight::UpperCase(name);
    return name;
  }

  // Runs one call on both sides; returns whether it changed the document.
  bool RunOne() {
    std::vector<Text> list;
    const std::string section = Name(model_.Sections());
    switch (in_.Choice(5)) {
      case 0:
        ini_.ReadSections(list);
        CheckEqual(Strings(list), model_.Sections(), "ReadSections");
        return false;
      case 1:
        ini_.ReadSection(Text(section), list);
        CheckEqual(Strings(list), model_.Keys(section), "ReadSection");
        return false;
      case 2: {
        const std::string key = Name(model_.Keys(section));
        const Text value = ini_.ReadString(Text(section), Text(key), Text("\x01"));
        CheckEqual(value.str(), model_.Value(section, key).value_or("\x01"), "ReadString");
        return false;
      }
      case 3:
        return Write(section, Name(model_.Keys(section)), in_.NextText(kAlphabet).str());
      default: {
        const std::string key = Name(model_.Keys(section));
        ini_.DeleteKey(Text(section), Text(key));
        return model_.Delete(section, key);
      }
    }
  }

  bool Write(const std::string& section, const std::string& key, const std::string& value) {
    const bool refused = straight::Ini::Unstorable(section, key, value);
    const std::string call = "  section " + fuzz::Show(section) + " key " + fuzz::Show(key) +
                             " value " + fuzz::Show(value);
    try {
      ini_.WriteString(Text(section), Text(key), Text(value));
    } catch (const EIniFileException&) {
      if (!refused) fuzz::Fail("WriteString refuses only what the file cannot hold", call);
      return false;
    }
    if (refused) fuzz::Fail("WriteString refuses what the file cannot hold", call);
    CheckEqual(ini_.ReadString(Text(section), Text(key), Text("\x01")).str(), value,
               "a written value reads back");
    return model_.Write(section, key, value);
  }

  fuzz::Input& in_;
  straight::Ini& model_;
  IniFile& ini_;
  bool eachCallOwn_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const std::string content = in.NextText(kAlphabet).str();
  WriteFileBytes(FilePath(), content);
  straight::Ini model(content);
  IniFile ini(Text(FilePath().string()));
  const bool eachCallOwn = in.Bool();
  const int steps = 1 + in.Choice(8);
  {
    std::optional<IniFile::Scope> operation;
    if (!eachCallOwn) operation.emplace(ini, IniFile::Access::kChange);
    Script script(in, model, ini, eachCallOwn);
    for (int i = 0; i < steps; ++i) script.Step();
    if (operation) operation->Commit();
  }
  CheckEqual(FileBytes(FilePath()), model.Bytes(), "file after the script");
  return 0;
}
