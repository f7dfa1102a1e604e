// make_manpage TEMPLATE OUTPUT: the manual page of lexomat-cli, its template with the comment
// line kMark replaced by every operation of the description with what it does and its example.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include "operations/operation.h"

using namespace lexomat;

namespace {

constexpr std::string_view kMark = ".\\\" The operations, written by make_manpage.\n";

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

std::string Entry(const operations::Operation& op) {
  std::string s = ".TP\n.B " + Roff(op.name);
  for (const operations::Param& p : op.params) s += " \\fI" + Roff(p.name) + "\\fR";
  s += "\n" + Roff(op.summary) + (op.needsBase ? " (needs \\fB\\-\\-base\\fR)" : "") + ".\n";
  return s + ".br\nExample: " + Roff(operations::ExampleLine(op)) + "\n";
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
  std::string entries;
  for (const operations::Operation& op : operations::Operations()) entries += Entry(op);
  std::string text = page.str();
  const std::size_t at = text.find(kMark);
  if (!in || at == std::string::npos) {
    std::cerr << "make_manpage: " << argv[1] << " is unreadable or lacks the line " << kMark;
    return 1;
  }
  text.replace(at, kMark.size(), entries);
  std::ofstream out(argv[2], std::ios::binary);
  out << text;
  return out.flush() ? 0 : 1;
}
