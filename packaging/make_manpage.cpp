// make_manpage TEMPLATE OUTPUT: the manual page of lexomat-cli, its template with three comment
// lines replaced: the synopsis and the options from the options' table, and every operation of
// the description with what it does and its example.
#include <algorithm>
#include <cctype>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include "cli/options.h"
#include "operations/operation.h"

using namespace lexomat;

namespace {

constexpr std::string_view kSynopsisMark = ".\\\" The synopsis, written by make_manpage.\n";
constexpr std::string_view kOptionsMark = ".\\\" The options, written by make_manpage.\n";
constexpr std::string_view kOperationsMark = ".\\\" The operations, written by make_manpage.\n";

// Text set in roff: backslashes and hyphens escaped, no line starting with a control character.
std::string Roff(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else {
      out += c;
    }
  }
  if (!out.empty() && (out.front() == '.' || out.front() == '\'')) out.insert(0, "\\&");
  return out;
}

// Lines set as they stand (in .nf), each line made safe as Roff makes a text.
std::string RoffLines(const std::string& lines) {
  std::string s;
  for (std::size_t from = 0, to; from <= lines.size(); from = to + 1) {
    to = std::min(lines.find('\n', from), lines.size());
    s += Roff(lines.substr(from, to - from)) + "\n";
  }
  return s;
}

std::string Entry(const operations::Operation& op) {
  std::string s = ".TP\n.B " + Roff(op.name);
  for (const operations::Param& p : op.params) s += " \\fI" + Roff(p.name) + "\\fR";
  s += "\n" + Roff(op.summary) + (op.needsBase ? " (needs \\fB\\-\\-base\\fR)" : "") + ".\n";
  return s + ".nf\n" + RoffLines("$ " + operations::ExampleCommand(op)) +
         RoffLines(operations::ExampleOutput(op)) + ".fi\n";
}

// One word of the synopsis: literal words bold, placeholders italic, brackets roman.
std::string SynopsisWord(const std::string& word) {
  if (word == "|") return "|\n";
  if (word.starts_with('-')) return ".B " + Roff(word) + "\n";
  if (!word.starts_with('[')) return ".I " + Roff(word) + "\n";
  const std::string inside = word.substr(1, word.size() - 2);
  const std::size_t blank = inside.find(' ');
  if (!inside.starts_with('-')) return ".RI [ " + Roff(inside) + " ]\n";
  if (blank == std::string::npos) return ".RB [ " + Roff(inside) + " ]\n";
  return ".RB [ " + Roff(inside.substr(0, blank)) + "\n.IR " + Roff(inside.substr(blank + 1)) +
         " ]\n";
}

std::string SynopsisSection() {
  std::string s;
  for (const std::vector<std::string>& form : Synopsis()) {
    if (!s.empty()) s += ".br\n";
    for (const std::string& word : form) {
      s += word == "lexomat-cli" ? ".B lexomat\\-cli\n" : SynopsisWord(word);
    }
  }
  return s;
}

std::string OptionEntry(const Option& o) {
  std::string s = ".TP\n";
  if (o.value != OptionValue::kNone) {
    s += ".BI " + Roff(o.name) + " \" " + ValueName(o.value) + "\"\n";
  } else if (o.alias != nullptr) {
    s += ".BR " + Roff(o.name) + " \", \" " + Roff(o.alias) + "\n";
  } else {
    s += ".B " + Roff(o.name) + "\n";
  }
  std::string help = o.help;
  help[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(help[0])));
  s += Roff(help) + ".";
  if (*o.details != '\0') s += " " + Roff(o.details);
  return s + "\n";
}

// The template's line mark replaced by what, or false when the template lacks it.
bool Replace(std::string& text, std::string_view mark, const std::string& what) {
  const std::size_t at = text.find(mark);
  if (at == std::string::npos) return false;
  text.replace(at, mark.size(), what);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_manpage TEMPLATE OUTPUT\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  std::stringstream page;
  page << in.rdbuf();
  std::string entries, options;
  for (const operations::Operation& op : operations::Operations()) entries += Entry(op);
  for (const Option& o : Options()) options += OptionEntry(o);
  std::string text = page.str();
  if (!in || !Replace(text, kSynopsisMark, SynopsisSection()) ||
      !Replace(text, kOptionsMark, options) || !Replace(text, kOperationsMark, entries)) {
    std::cerr << "make_manpage: " << argv[1] << " is unreadable or lacks one of the lines "
              << kSynopsisMark << kOptionsMark << kOperationsMark;
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary);
  out << text;
  return out.flush() ? 0 : 1;
}
