#include "packaging/operation_docs.h"

#include <algorithm>

namespace {

// The table's text, embedded at build time.
constexpr std::string_view kTable =
#include "operations_table.inc"
    ;

std::vector<std::string_view> Split(std::string_view s, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t end = s.find(separator);
    parts.push_back(s.substr(0, end));
    if (end == std::string_view::npos) return parts;
    s.remove_prefix(end + 1);
  }
}

// The table writes an empty word as "".
std::string Word(std::string_view w) {
  return w == "\"\"" ? std::string() : std::string(w);
}

std::string Shown(const std::string& w) {
  return w.empty() ? "\"\"" : w;
}

std::vector<OperationDoc> Parse() {
  std::vector<OperationDoc> docs;
  for (std::string_view line : Split(kTable, '\n')) {
    if (line.empty() || line.front() == '#') continue;
    const auto columns = Split(line, '\t');
    if (columns.size() != 4) continue;  // the table's test rejects such lines
    OperationDoc doc{std::string(columns[0]), std::string(columns[1]), {}, Word(columns[3])};
    if (!columns[2].empty()) {
      for (std::string_view w : Split(columns[2], ' ')) doc.exampleArgs.push_back(Word(w));
    }
    docs.push_back(std::move(doc));
  }
  return docs;
}

}  // namespace

const std::vector<OperationDoc>& OperationDocs() {
  static const std::vector<OperationDoc> docs = Parse();
  return docs;
}

const OperationDoc* FindOperationDoc(std::string_view name) {
  const auto& docs = OperationDocs();
  const auto it =
      std::find_if(docs.begin(), docs.end(), [&](const OperationDoc& d) { return d.name == name; });
  return it == docs.end() ? nullptr : &*it;
}

std::string ExampleLine(const OperationDoc& doc) {
  std::string s = "lexomat-cli " + doc.name;
  for (const std::string& w : doc.exampleArgs) s += " " + Shown(w);
  return s + " → " + Shown(doc.exampleResult);
}
