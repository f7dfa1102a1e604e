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

// An option that runs only in one mode, given in the other.
bool OutOfPlace(const Option& o, const CommandLine& c, std::string& why) {
  if (o.mode == OptionMode::kJsonOnly && !c.json) why = std::string(o.name) + " is for --json";
  if (o.mode == OptionMode::kPlainOnly && c.json) why = std::string(o.name) + " is not for --json";
  return !why.empty();
}

}  // namespace

const std::vector<Option>& Options() {
  static const std::vector<Option> all = {
      {"--base", nullptr, OptionValue::kFile, OptionMode::kBoth,
       "the question-and-answer base for the operations marked *, made when missing",
       [](CommandLine& c, const char* v) {
         c.hasBase = true;
         c.base = v;
         return true;
       }},
      {"--result-only", nullptr, OptionValue::kNone, OptionMode::kPlainOnly,
       "print the result alone, without the name: value lines",
       [](CommandLine& c, const char*) { return c.resultOnly = true; }},
      {"--json", nullptr, OptionValue::kNone, OptionMode::kBoth,
       "answer JSON requests on standard input, one a line",
       [](CommandLine& c, const char*) { return c.json = true; }},
      {"--fold-lookalikes", nullptr, OptionValue::kNone, OptionMode::kBoth,
       "fold Unicode look-alikes in texts first: πора is read as пора",
       [](CommandLine& c, const char*) { return c.foldLookalikes = true; }},
      {"--max-line", nullptr, OptionValue::kBytes, OptionMode::kJsonOnly,
       "with --json: the longest request line (16 MiB unless given)",
       [](CommandLine& c, const char* v) {
         c.hasMaxLine = true;
         return ParseByteCount(v, c.maxLine);
       }},
      {"--help", "-h", OptionValue::kNone, OptionMode::kAlone,
       "list every operation, or describe OP with an example",
       [](CommandLine& c, const char*) { return c.help = true; }},
      {"--version", nullptr, OptionValue::kNone, OptionMode::kAlone, "print the version",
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

bool ParseCommandLine(int argc, char** argv, CommandLine& c, std::string& why) {
  std::vector<const Option*> given;
  int i = 1;
  for (; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--") {
      ++i;
      break;
    }
    const Option* o = Find(arg);
    if (o == nullptr && arg.starts_with("--"))
      return why = "unknown option " + std::string(arg), false;
    if (o == nullptr) break;
    const char* value = nullptr;
    if (o->value != OptionValue::kNone) {
      if (i + 1 == argc) return why = ValueWanted(*o), false;
      value = argv[++i];
    }
    if (!o->apply(c, value)) return why = ValueWanted(*o), false;
    given.push_back(o);
  }
  c.words.assign(argv + i, argv + argc);
  if (c.json && !c.words.empty()) return why = "--json takes no operation", false;
  for (const Option* o : given) {
    if (OutOfPlace(*o, c, why)) return false;
  }
  return true;
}
