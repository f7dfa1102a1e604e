#include "cli/options.h"

#include <charconv>
#include <string_view>

using namespace lexomat;

namespace {

// A positive decimal number of bytes, nothing else.
bool ParseByteCount(std::string_view word, std::size_t& bytes) {
  const char* end = word.data() + word.size();
  const auto [stop, ec] = std::from_chars(word.data(), end, bytes);
  return ec == std::errc() && stop == end && bytes > 0;
}

// What a missing or refused value is reported as: "--base needs a FILE".
std::string ValueWanted(const Option& o) {
  const std::string what = o.value == OptionValue::kBytes ? "a positive number of BYTES"
                                                          : std::string("a ") + ValueName(o.value);
  return std::string(o.name) + " needs " + what;
}

const Option* Find(std::string_view word) {
  for (const Option& o : Options()) {
    if (word == o.name || (o.alias != nullptr && word == o.alias)) return &o;
  }
  return nullptr;
}

// "; did you mean --result-only?" for an unknown option that begins one, else "".
std::string NearestOption(std::string_view word) {
  std::string names;
  for (const Option& o : Options()) {
    if (word.size() > 2 && std::string_view(o.name).starts_with(word)) {
      names += (names.empty() ? "" : " or ") + std::string(o.name);
    }
  }
  return names.empty() ? "" : "; did you mean " + names + "?";
}

// An option that runs only in one mode, given in the other.
bool OutOfPlace(const Option& o, const CommandLine& c, std::string& why) {
  if (o.mode == OptionMode::kJsonOnly && !c.json) why = std::string(o.name) + " is for --json";
  if (o.mode == OptionMode::kPlainOnly && c.json) why = std::string(o.name) + " is not for --json";
  return !why.empty();
}

// A word that is an argument wherever it stands: "-" (standard input) or a negative number.
bool IsArgument(std::string_view word) {
  return !word.starts_with('-') || word == "-" || (word[1] >= '0' && word[1] <= '9');
}

// "[--base FILE]".
std::string Optional(const Option& o) {
  const std::string value =
      o.value == OptionValue::kNone ? "" : std::string(" ") + ValueName(o.value);
  return "[" + std::string(o.name) + value + "]";
}

}  // namespace

const std::vector<Option>& Options() {
  static const std::vector<Option> all = {
      {"--base", nullptr, OptionValue::kFile, OptionMode::kBoth,
       "the question-and-answer base for the operations marked *, made when missing",
       "The base is an INI file in Windows-1251. The bot operations and the storage operations "
       "need it, all but Log, which writes a file of its own.",
       [](CommandLine& c, const char* v) {
         c.hasBase = true;
         c.base = v;
         return !c.base.empty();
       }},
      {"--result-only", nullptr, OptionValue::kNone, OptionMode::kPlainOnly,
       "print the result alone, without the name: value lines", "",
       [](CommandLine& c, const char*) { return c.resultOnly = true; }},
      {"--json", nullptr, OptionValue::kNone, OptionMode::kJsonOnly,
       "answer JSON requests on standard input, one a line",
       "A line longer than the limit, or nesting arrays and objects too deep, gets an error "
       "answer; the server goes on with the next line.",
       [](CommandLine& c, const char*) { return c.json = true; }},
      {"--fold-lookalikes", nullptr, OptionValue::kNone, OptionMode::kBoth,
       "fold Unicode look-alikes in texts first: πора is read as пора",
       "Letters of other scripts that imitate Cyrillic or Latin ones (Greek, the Cyrillic "
       "supplements, fullwidth forms, mathematical alphanumerics, letter-like symbols) become "
       "the letter they imitate, chosen by the letters of their word, and invisible characters "
       "and stray combining marks are dropped, as Unicode's confusables data says. Text that "
       "fits Windows-1251 is taken as it stands; a character that imitates no letter is still "
       "refused.",
       [](CommandLine& c, const char*) { return c.foldLookalikes = true; }},
      {"--max-line", nullptr, OptionValue::kBytes, OptionMode::kJsonOnly,
       "with --json: the longest request line (16 MiB unless given)", "",
       [](CommandLine& c, const char* v) { return ParseByteCount(v, c.maxLine); }},
      {"--help", "-h", OptionValue::kNone, OptionMode::kAlone,
       "list every operation, or describe OP with an example", "",
       [](CommandLine& c, const char*) { return c.help = true; }},
      {"--version", "-V", OptionValue::kNone, OptionMode::kAlone, "print the version", "",
       [](CommandLine& c, const char*) { return c.version = true; }},
  };
  return all;
}

const char* ValueName(OptionValue v) {
  switch (v) {
    case OptionValue::kFile:
      return "FILE";
    case OptionValue::kBytes:
      return "BYTES";
    case OptionValue::kNone:
      break;
  }
  return "";
}

std::vector<std::vector<std::string>> Synopsis() {
  std::vector<std::string> plain = {"lexomat-cli"}, json = {"lexomat-cli", "--json"},
                           alone = {"lexomat-cli"};
  for (const Option& o : Options()) {
    if (o.mode == OptionMode::kBoth || o.mode == OptionMode::kPlainOnly)
      plain.push_back(Optional(o));
    if ((o.mode == OptionMode::kBoth || o.mode == OptionMode::kJsonOnly) && o.name != json[1]) {
      json.push_back(Optional(o));
    }
    if (o.mode != OptionMode::kAlone) continue;
    if (alone.size() > 1) alone.emplace_back("|");
    alone.emplace_back(o.name);
    if (std::string_view(o.name) == "--help") alone.emplace_back("[OP]");
  }
  plain.insert(plain.end(), {"OP", "ARG..."});
  return {plain, json, alone};
}

bool ParseCommandLine(int argc, char** argv, CommandLine& c, std::string& why) {
  std::vector<const Option*> given;
  bool ended = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (ended || IsArgument(arg)) {
      c.words.emplace_back(arg);
      continue;
    }
    if (arg == "--") {
      ended = true;
      continue;
    }
    const std::size_t equals = arg.starts_with("--") ? arg.find('=') : std::string_view::npos;
    const std::string_view name = arg.substr(0, equals);
    const Option* o = Find(name);
    if (o == nullptr)
      return why = "unknown option " + std::string(name) + NearestOption(name), false;
    const char* value = nullptr;
    if (o->value == OptionValue::kNone && equals != std::string_view::npos) {
      return why = std::string(o->name) + " takes no value", false;
    }
    if (o->value != OptionValue::kNone) {
      if (equals == std::string_view::npos && i + 1 == argc) return why = ValueWanted(*o), false;
      value = equals != std::string_view::npos ? argv[i] + equals + 1 : argv[++i];
    }
    if (!o->apply(c, value)) return why = ValueWanted(*o), false;
    given.push_back(o);
  }
  if (c.json && !c.words.empty()) return why = "--json takes no operation", false;
  for (const Option* o : given) {
    if (OutOfPlace(*o, c, why)) return false;
  }
  return true;
}
