#include "base/vbot.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string_view>

#include "base/ini_file.h"
#include "base/write_all.h"
#include "toolkit/cp1251.h"

namespace lexomat {

vBot Bot;

namespace {

bool HoldsAny(const Text& t, std::string_view bytes) {
  return t.view().find_first_of(bytes) != std::string_view::npos;
}

// The answers text read as if it ended with the separator, so that a walk over it ends and an
// unterminated tail counts as its last answer.
Text Closed(Text answers, const Text& razd) {
  if (!answers.empty() && !answers.view().ends_with(razd.view())) answers += razd;
  return answers;
}

// The bot's base; a bot without one refuses the operation clearly instead of reaching through a
// null pointer.
vDataForBase& BaseOf(const std::unique_ptr<vDataForBase>& base) {
  if (!base) throw std::logic_error("vBot has no base");
  return *base;
}

// Runs a changing operation's body as one operation, and lets the base's index of questions take
// in what it wrote to the given questions' entries. An operation within another leaves that to
// the outer one.
template <typename Body>
Truth Changing(vDataForBase& base, const std::vector<Text>& questions, Body body) {
  if (base.ini->Running()) return body();
  const std::uint64_t before = base.ini->Replacements();
  const Truth result = base.ini->Run(IniFile::Access::kChange, [&] {
    const Truth r = body();
    base.NoteChanged(questions);
    return r;
  });
  base.IndexNoted(before);
  return result;
}

}  // namespace

// "=" would end a key, a line break the line.
bool UnstorableQuestion(const Text& question) {
  return HoldsAny(question, "=\r\n");
}

// "|" would split an answers text, a line break end the line.
bool UnstorableAnswer(const Text& answer) {
  return HoldsAny(answer, "|\r\n");
}

void vBot::LoadOtvety(const Text& question) {
  count = 0;
  otvety = BaseOf(base).ReadOtvety(question);
  count =
      static_cast<std::int32_t>(std::count(otvety.view().begin(), otvety.view().end(), razd[1]));
}

std::vector<Text> vBot::VseOtvety(const Text& question) const {
  return Answers(BaseOf(base).OtvetyOf(question));
}

std::optional<FoundQuestion> vBot::NaytiVopros(const Text& message) {
  return BaseOf(base).FindQuestion(message);
}

Text vBot::GetOtvet(const Text& question) {
  otvety = Text();
  count = 0;
  LoadOtvety(question);
  return NextOtvet();
}

Text vBot::NextOtvet() {
  // Wraps from the lowest value to the highest, as the counter's 32 bits do, after 2^31 calls
  // past the end.
  count = static_cast<std::int32_t>(static_cast<std::uint32_t>(count) - 1u);
  otvet = CutDo(otvety, razd);
  return otvet;
}

TruthResult vBot::AddVoprosOtvet(const Text& question, const Text& answer) {
  if (UnstorableQuestion(question) || UnstorableAnswer(answer)) return 0;
  return Changing(BaseOf(base), {question}, [&]() -> Truth {
    GetOtvet(question);
    // An entry exists when its answers text is not empty, whatever its first answer looks like.
    if (BaseOf(base).otvety.empty()) {
      BaseOf(base).WriteVopros(question, answer);
      return 1;
    }
    // pos 0: the text held no separator, so the empty result of the walk is no answer.
    if (pos != 0 && otvet == answer) return 0;
    while (count > 0) {
      if (NextOtvet() == answer) return 0;
    }
    // What the walk leaves is an unterminated tail, the entry's last answer.
    if (!otvety.empty() && otvety == answer) return 0;
    BaseOf(base).AppendOtvet(question, answer);
    return 1;
  });
}

TruthResult vBot::EditVopros(const Text& question, const Text& newQuestion) {
  if (question == newQuestion) return 0;
  // Refused before anything is removed, so the old answers cannot be lost.
  if (UnstorableQuestion(newQuestion)) return 0;
  return Changing(BaseOf(base), {question, newQuestion}, [&]() -> Truth {
    Text answers = BaseOf(base).RemoveVopros(question);
    if (answers.empty()) return 0;
    answers = Closed(answers, razd);
    while (!answers.empty()) {
      AddVoprosOtvet(newQuestion, DoPosle(answers, 1, razd));
      answers = DoPosle(answers, 0, razd);
    }
    return 1;
  });
}

TruthResult vBot::EditOtvet(const Text& question, const Text& answer, const Text& newAnswer) {
  if (UnstorableAnswer(newAnswer)) return 0;
  return Changing(BaseOf(base), {question}, [&]() -> Truth {
    Truth result = 0;
    Text rebuilt = newAnswer + razd;
    otvety = BaseOf(base).ReadOtvety(question);
    if (otvety.empty()) return 0;
    otvety = Closed(otvety, razd);
    otvet = DoPosle(otvety, 1, razd);
    while (!otvety.empty()) {
      if (otvet != answer) {
        rebuilt += otvet + razd;
      } else {
        result = 1;
      }
      otvety = DoPosle(otvety, 0, razd);
      otvet = DoPosle(otvety, 1, razd);
    }
    SetLength(rebuilt, Length(rebuilt) - 1);
    if (result) BaseOf(base).StoreOtvety(question, rebuilt);
    return result;
  });
}

TruthResult vBot::DeleteVopros(const Text& question) {
  return Changing(BaseOf(base), {question}, [&]() -> Truth {
    const Text removed = BaseOf(base).RemoveVopros(question);
    return removed.empty() ? 0 : 1;
  });
}

TruthResult vBot::DeleteOtvet(const Text& question, const Text& answer) {
  return Changing(BaseOf(base), {question}, [&]() -> Truth {
    otvety = BaseOf(base).ReadOtvety(question);
    const Text a = answer + razd;
    if (a == otvety) return DeleteVopros(question);
    const Text later = razd + a;
    Text rebuilt;
    if (Pos(otvety, later) != 0) {
      rebuilt = DoPosle(otvety, 1, later) + razd + DoPosle(otvety, 0, later);
    } else if (Pos(otvety, a) == 1) {
      rebuilt = DoPosle(otvety, 0, a);
    } else {
      return 0;
    }
    // Only a closing separator is stripped; an unterminated tail keeps its last byte.
    if (rebuilt.view().ends_with(razd.view())) SetLength(rebuilt, Length(rebuilt) - 1);
    BaseOf(base).StoreOtvety(question, rebuilt);
    return 1;
  });
}

void vBot::Log(const Text& fileName, const Text& line) {
  // A name with a zero byte names no file: it is refused, never cut short, and Log reports nothing.
  if (!cp1251::IsFileName(fileName)) return;
  const Text text = line + Text("\r\n");
  // O_NONBLOCK: a FIFO without a reader fails the open (ENXIO) instead of waiting for one, and a
  // full pipe or a stopped terminal fails the write, so Log never waits on its file; O_NOCTTY: a
  // terminal named here must not become the process's own.
  const int fd = ::open(cp1251::ToPath(fileName).c_str(),
                        O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
  if (fd < 0) return;
  WriteAll(fd, text.view());
  ::close(fd);
}

}  // namespace lexomat
