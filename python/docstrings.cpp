#include "python/docstrings.h"

#include <pybind11/eval.h>

#include <cctype>
#include <vector>

#include "toolkit/vtext.h"

namespace py = pybind11;
using operations::Operation;
using operations::Param;
using operations::ParamKind;
using operations::PythonDefault;

namespace {

std::string Repr(const char* utf8) {
  return py::repr(py::str(utf8)).cast<std::string>();
}

// "a", "a and b", "a, b and c".
std::string Listed(const std::vector<std::string>& names) {
  std::string s;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) s += i + 1 == names.size() ? " and " : ", ";
    s += names[i];
  }
  return s;
}

std::string DefaultOf(const Binding& b, std::size_t i) {
  switch (b.defaults[i]) {
    case PythonDefault::kTrue:
      return "=True";
    case PythonDefault::kFalse:
      return "=False";
    default:
      return b.op->params[i].emptyByDefault ? "=''" : "";
  }
}

// "NAME($self, a, b='', *, errors='strict', fold_lookalikes=None)\n--\n\n": inspect.signature
// reads the parameters from it.
std::string SignatureLine(const Binding& b, const DocPlace& place) {
  std::string s = b.name + (place.method ? "($self" : "($module");
  for (std::size_t i = 0; i < b.keywords.size(); ++i) {
    if (!b.LeftOut(i)) s += ", " + b.keywords[i] + DefaultOf(b, i);
  }
  if (TakesText(*b.op)) s += ", *, errors='strict', fold_lookalikes=None";
  return s + ")\n--\n\n";
}

// The English form's name as the library's form refers to it.
std::string EnglishReference(const Operation& op) {
  const bool bot = op.subject == operations::Subject::kBot;
  return std::string(bot ? "vBot." : "lexomat.") + op.python.name + "()";
}

// What the operation does, in its entry's words.
std::string Body(const Operation& op) {
  if (op.python.doc != nullptr) return op.python.doc;
  std::string s = op.summary;
  if (!s.empty()) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
  return s + ".";
}

// The library's form of an operation with an English form points to it, says how the two
// differ and what it does, in the summary line of the English form's text.
std::string LibraryPreamble(const Binding& b) {
  const Operation& op = *b.op;
  const Binding english = EnglishBinding(op, "");
  const std::string reference = EnglishReference(op);
  std::vector<std::string> own, theirs;
  for (std::size_t i = 0; i < b.keywords.size(); ++i) {
    own.push_back(b.keywords[i]);
    if (!english.LeftOut(i)) theirs.push_back(english.keywords[i]);
  }
  std::string s = "The library's form of " + reference + ".\n\n";
  std::string notes;
  if (own == theirs && !own.empty()) {
    notes = "Its parameters are those of " + reference + ", each one required.";
  } else if (!own.empty()) {
    notes = "Its parameters " + Listed(own) + " are those of " + reference + " (" + Listed(theirs) +
            "), in the library's order and each one required.";
  }
  if (op.python.libraryRefusal != nullptr) {
    if (!notes.empty()) notes += " ";
    notes += std::string("Where ") + reference + " raises ValueError, this form " +
             op.python.libraryRefusal + ".";
  }
  if (!notes.empty()) s += notes + "\n\n";
  const std::string body = Body(op);
  return s + body.substr(0, body.find("\n\n"));
}

// What Python adds to the parameters' rules.
std::string Notes(const Binding& b) {
  const Operation& op = *b.op;
  std::vector<std::string> unsignedOnes;
  std::string s;
  for (std::size_t i = 0; i < b.keywords.size(); ++i) {
    if (b.LeftOut(i)) continue;
    const ParamKind kind = op.params[i].kind;
    if (kind == ParamKind::kUnsigned) unsignedOnes.push_back(b.keywords[i]);
    if (kind == ParamKind::kBuffer) {
      s += b.keywords[i] + " and the result hold at most " +
           std::to_string(lexomat::kTransliterBufferSize - 1) + " characters" +
           (b.english ? ": a longer result raises ValueError. " : ". ");
    }
  }
  if (!unsignedOnes.empty()) {
    s += Listed(unsignedOnes) + (unsignedOnes.size() == 1 ? " is" : " are") +
         " unsigned: -1 stands for 4294967295. ";
  }
  if (TakesText(op)) {
    s += "Texts are str, or Windows-1251 bytes (or another byte buffer) to get bytes back. "
         "errors says what becomes of a character that Windows-1251 lacks, as for "
         "str.encode(); fold_lookalikes whether look-alikes are folded first (None: as "
         "lexomat.options.fold_lookalikes says). ";
  }
  if (op.subject == operations::Subject::kBot || op.subject == operations::Subject::kBase) {
    s += "It lets the GIL go while it runs. ";
  }
  if (!s.empty()) s.pop_back();
  return s;
}

// The library's form's example arguments, from the entry's command-line example.
std::string LibraryExampleArguments(const Operation& op) {
  std::string s;
  for (std::size_t i = 0; i < op.params.size() && i < op.exampleArgs.size(); ++i) {
    if (!s.empty()) s += ", ";
    const char* arg = op.exampleArgs[i];
    const ParamKind kind = op.params[i].kind;
    s += operations::IsTextKind(kind) ? Repr(arg)
         : kind == ParamKind::kFlag   ? (std::string(arg) == "0" ? "False" : "True")
                                      : std::string(arg);
  }
  return s;
}

// What the command-line example gives, as Python shows it.
std::string LibraryExampleResult(const Operation& op) {
  switch (op.result) {
    case operations::ResultKind::kNone:
      return "";
    case operations::ResultKind::kText:
      return Repr(op.exampleResult);
    case operations::ResultKind::kInteger:
      return op.exampleResult;
    case operations::ResultKind::kTruth:
      return std::string(op.exampleResult) == "0" ? "False" : "True";
    case operations::ResultKind::kTextList:
    case operations::ResultKind::kMatch:
      return "";  // the command line's first line is not the whole of it
  }
  return "";
}

std::string Example(const Binding& b, const DocPlace& place, py::handle example) {
  const Operation& op = *b.op;
  std::string call, result;
  if (b.english) {
    if (op.python.example == nullptr) return "";
    const bool bot = op.subject == operations::Subject::kBot;
    call = std::string(bot ? "" : place.caller) + op.python.example;
    result = op.python.exampleResult != nullptr ? op.python.exampleResult : "";
  } else {
    call = std::string(place.caller) + b.name + "(" + LibraryExampleArguments(op) + ")";
    result = LibraryExampleResult(op);
    if (example) {
      py::dict scope;
      scope["f"] = example;
      const py::object got = py::eval("f(" + LibraryExampleArguments(op) + ")", scope);
      result = got.is_none() ? "" : py::repr(got).cast<std::string>();
    }
  }
  std::string s = "\n\nExample";
  if (place.fixture != nullptr) s += std::string(", ") + place.fixture;
  s += ":\n\n>>> " + call;
  return result.empty() ? s : s + "\n" + result;
}

}  // namespace

std::string DocOf(const Binding& b, const DocPlace& place, py::handle example) {
  const Operation& op = *b.op;
  std::string s = SignatureLine(b, place);
  s += !b.english && op.python.name != nullptr ? LibraryPreamble(b) : Body(op);
  const std::string notes = Notes(b);
  if (!notes.empty()) s += "\n\n" + notes;
  return s + Example(b, place, example);
}
