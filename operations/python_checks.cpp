#include "operations/python_checks.h"

#include <array>
#include <string>

#include "base/vbot.h"
#include "operations/parameter.h"
#include "toolkit/vtext.h"

using namespace lexomat;

namespace operations {
namespace {

[[noreturn]] void Refuse(const std::string& message) {
  throw Refusal(RefusalKind::kValue, message);
}

void RefuseQuestion(const Operation& op, const Arguments& a, std::size_t i) {
  if (UnstorableQuestion(a.text(i))) {
    Refuse(std::string(KeywordOf(op, i)) +
           " holds \"=\" or a line break, which the base cannot store");
  }
}

void RefuseAnswer(const Operation& op, const Arguments& a, std::size_t i) {
  if (UnstorableAnswer(a.text(i))) {
    Refuse(std::string(KeywordOf(op, i)) +
           " holds \"|\" or a line break, which the base cannot store");
  }
}

// A zero byte would end the text there, as Transliter reads C strings.
void RefuseZero(const Operation& op, const Arguments& a, std::size_t i) {
  if (a.text(i).view().find('\0') != std::string_view::npos) {
    Refuse(std::string(KeywordOf(op, i)) + " holds a zero byte, which would cut it short");
  }
}

// Every byte is spelt on its own, so a transliteration is as long as the spellings of its
// bytes together; each spelling is measured once, by the library's own operation.
const std::array<std::size_t, 256>& SpellingLengths() {
  static const std::array<std::size_t, 256> lengths = [] {
    std::array<std::size_t, 256> table{};
    vText v;
    for (int b = 1; b < 256; ++b) {
      TransliterBuffer buffer{};
      const char one[2] = {static_cast<char>(b), 0};
      v.Transliter(one, buffer);
      table[b] = TransliterBufferText(buffer).view().size();
    }
    return table;
  }();
  return lengths;
}

}  // namespace

void RefuseNewEntry(const Operation& op, const Arguments& a) {
  RefuseQuestion(op, a, 0);
  RefuseAnswer(op, a, 1);
}

void RefuseNewQuestion(const Operation& op, const Arguments& a) {
  RefuseQuestion(op, a, 1);
}

void RefuseNewAnswer(const Operation& op, const Arguments& a) {
  RefuseAnswer(op, a, 2);
}

void RefuseLongTransliteration(const Operation& op, const Arguments& a) {
  RefuseZero(op, a, 0);
  RefuseZero(op, a, 1);
  constexpr std::size_t kCapacity = kTransliterBufferSize - 1;
  std::size_t length = a.text(1).view().size();
  for (unsigned char c : a.text(0).view()) {
    length += SpellingLengths()[c];
    if (length > kCapacity) {
      Refuse("the transliteration would be longer than the " + std::to_string(kCapacity) +
             " characters that it may hold");
    }
  }
}

void RefuseShortTable(const Operation& op, const Arguments& a) {
  if (a.text(3).view().size() < a.text(2).view().size()) {
    const std::string from = KeywordOf(op, 2), to = KeywordOf(op, 3);
    Refuse(to + " is shorter than " + from + ": every character of " + from +
           " needs its replacement");
  }
}

}  // namespace operations
