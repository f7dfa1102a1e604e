// The one description of every operation of the library, behind every front end (the CLI, the
// Python module, the window, the manual pages): its name, parameters, what it acts on, its
// result and the fields it reports, what it does and an example. Adding an operation is adding
// one entry to the catalog.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "operations/arguments.h"
#include "operations/parameter.h"
#include "operations/python_face.h"

namespace lexomat {
class vBot;
class vDataForBase;
class vText;
}  // namespace lexomat

namespace operations {

// What an operation acts on.
enum class Subject {
  kNone,  // a Text primitive, a plain function
  kText,  // a vText (also a vDataForBase or a vBot, which are vTexts)
  kBot,   // a vBot
  kBase,  // a vDataForBase
};

// The objects a call may reach; each front end fills in those it has.
struct Target {
  lexomat::vText* text = nullptr;
  lexomat::vBot* bot = nullptr;
  lexomat::vDataForBase* base = nullptr;
};

// A field of the answer besides the result: an in/out argument afterwards or a field of the
// object acted on.
struct Field {
  const char* name;
  Value (*get)(const Target&, const Arguments&);
};

// kTextList: a list of texts; kMatch: a QuestionMatch, or null when nothing matched.
enum class ResultKind { kNone, kText, kInteger, kTruth, kTextList, kMatch };

// How an operation whose text result has a bound known before it runs writes the result into
// storage that the caller made: most gives the bound (the first argument's length, a text, when
// it is null), runInto writes the result into room of that many bytes and returns its length.
struct BoundedRun {
  std::size_t (*most)(const Arguments&) = nullptr;
  std::size_t (*runInto)(const Target&, Arguments&, char* out) = nullptr;
};

struct Operation {
  const char* name;
  Subject subject;
  std::vector<Param> params;
  bool needsBase;  // refused on a bot or storage object without a base
  ResultKind result;
  std::vector<Field> fields;             // in the order the CLI prints them
  const char* summary;                   // what it does, one line
  std::vector<const char*> exampleArgs;  // UTF-8, as lexomat-cli takes them
  const char* exampleResult;             // the result line lexomat-cli prints for them
  Value (*run)(const Target&, Arguments&);
  PythonFace python;  // how the Python module offers it
  // The result is the one text argument with each byte replaced by a function of that byte
  // alone (a case map, NotLang), so a front end may map bytes straight between its own buffers.
  bool mapsEachByte = false;
  // The result is a text of at most bounded.most bytes, which bounded.runInto writes into room of
  // that size as run would give it, so that a front end writes it straight into its own new
  // object.
  BoundedRun bounded{};
  // The result is a part of the first argument, a text: runPart runs the operation as run does
  // but gives that part as a view of the argument's bytes, so that a front end copies it straight
  // into its own new object.
  std::string_view (*runPart)(const Target&, Arguments&) = nullptr;
};

// Every operation, in the order --help lists them.
const std::vector<Operation>& Operations();

// The operation of that name, or nullptr.
const Operation* FindOperation(std::string_view name);

// The largest number of parameters that an operation has.
std::size_t MostParameters();

// The operation with its parameters: "CutDo text razd".
std::string Signature(const Operation& op);

// The example as a shell command that runs as printed, its words quoted where the shell would
// read them otherwise: "lexomat-cli FixLayout 'ltkf&'"; "--base base.ini" for an operation that
// needs a base, and "--result-only" for one that prints fields after its result, so that the
// result is all it prints.
std::string ExampleCommand(const Operation& op);

// What ExampleCommand prints, as the example shows it: exampleResult, then a line "…" when the
// command prints more lines (the fields of an operation without a result, the rest of a list).
std::string ExampleOutput(const Operation& op);

// word as the shell reads it back: itself when it holds only letters, digits and harmless
// punctuation, else in single quotes ('' for the empty word, '\'' for a quote inside).
std::string ShellQuoted(std::string_view word);

// Refuses a call of op with the wrong number of arguments (kCount): "Copy takes 3 argument(s),
// got 2: Copy t index count".
[[noreturn]] void RefuseCount(const Operation& op, std::size_t given);

// Runs op on checked args; the in/out arguments are changed in place. A base operation whose
// target lacks its base is refused (kNoBase) before anything runs; what the operation raises
// passes to the caller.
Value Run(const Operation& op, const Target& target, Arguments& args);

// The most bytes of op's result for args; only for an op with bounded.runInto.
std::size_t MostResultBytes(const Operation& op, const Arguments& args);

// Runs op as Run does, its text result written at out, room for MostResultBytes(op, args); the
// result's length.
std::size_t RunInto(const Operation& op, const Target& target, Arguments& args, char* out);

// Runs op as Run does, its text result given as a view of the first argument's bytes; only for
// an op with runPart.
std::string_view RunPart(const Operation& op, const Target& target, Arguments& args);

// The answer's fields after Run, in order.
std::vector<std::pair<std::string, Value>> FieldsOf(const Operation& op, const Target& target,
                                                    const Arguments& args);

}  // namespace operations
