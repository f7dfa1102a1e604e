#include "python/operation_methods.h"

#include <pybind11/eval.h>

#include <array>
#include <cctype>
#include <deque>
#include <list>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "operations/operation.h"
#include "python/english_names.h"
#include "python/text_conversion.h"

using namespace lexomat;

namespace py = pybind11;
using operations::Operation;
using operations::Param;
using operations::ParamKind;

namespace {

// Texts of at least this many bytes are worked on without the GIL, so other threads run
// meanwhile; base operations always are, as they may wait for the base file's lock.
constexpr std::size_t kReleaseGilFrom = 64 * 1024;

// Where a binding's operations live: under the library's names on the module (the Text
// primitives) and the classes, and under their English names on the module (every operation
// that keeps no state, on a vText of its own) and on vBot.
enum class Holder { kModule, kText, kBase, kBot, kFunctions, kBotEnglish };

// The most operations one holder takes: each needs a function of its own (see Methods).
constexpr std::size_t kMostPerHolder = 40;

// The Python name of a parameter: a keyword of Python gets a trailing "_".
std::string PythonName(const Param& p) {
  const std::string name = p.name;
  return name == "from" ? name + "_" : name;
}

// One operation as one Python callable: its name, and each parameter's Python name and
// default.
struct Binding {
  const Operation* op;
  std::string name;
  std::vector<std::string> names;
  std::vector<english_names::Default> defaults;
  void (*refuse)(const operations::Arguments&) = nullptr;
  bool english = false;
};

Binding LibraryBinding(const Operation& op) {
  Binding b{&op, op.name, {}, {}, nullptr, false};
  for (const Param& p : op.params) {
    b.names.push_back(PythonName(p));
    b.defaults.push_back(english_names::Default::kNone);
  }
  return b;
}

Binding EnglishBinding(const Operation& op) {
  const english_names::Entry* e = english_names::EntryOf(op.name);
  if (e == nullptr || e->params.size() != op.params.size()) {
    throw std::logic_error(std::string("no English name for ") + op.name);
  }
  Binding b{&op, e->name, {}, {}, e->refuse, true};
  for (const english_names::Param& p : e->params) {
    b.names.push_back(p.name);
    b.defaults.push_back(p.fallback);
  }
  return b;
}

template <Holder H>
std::vector<Binding>& Bound() {
  static std::vector<Binding> bindings;
  return bindings;
}

[[noreturn]] void Raise(PyObject* type, const std::string& message) {
  PyErr_SetString(type, message.c_str());
  throw py::error_already_set();
}

// The call's arguments bound to the operation's parameters and checked by its rules. Texts come
// as str or as bytes, not mixed, and the answer's texts take the same form.
struct Call {
  operations::Arguments args;
  TextForm form = TextForm::kStr;
  bool sawText = false;
  std::size_t textBytes = 0;
};

operations::Argument Convert(const Operation& op, const Param& p, PyObject* o, Call& call,
                             Unmappable errors) {
  if (operations::IsTextKind(p.kind)) {
    Text t;
    TextForm form;
    if (!ReadText(o, t, form, errors)) operations::RefuseType(p);
    if (call.sawText && form != call.form) {
      Raise(PyExc_TypeError, std::string(op.name) + "() cannot mix str and bytes arguments");
    }
    call.form = form, call.sawText = true;
    call.textBytes += t.view().size();
    return operations::CheckText(p, std::move(t));
  }
  if (!PyLong_Check(o)) operations::RefuseType(p);
  int overflow = 0;
  const long long v = PyLong_AsLongLongAndOverflow(o, &overflow);
  if (overflow != 0) operations::RefuseOutOfRange(p);
  return operations::CheckInteger(p, v);
}

[[noreturn]] void RefuseCount(const Binding& b, std::size_t given) {
  if (!b.english) operations::RefuseCount(*b.op, given);
  std::size_t takes = 0;
  for (english_names::Default d : b.defaults) takes += d != english_names::Default::kLeftOut;
  Raise(PyExc_TypeError, b.name + "() takes " + std::to_string(takes) + " argument(s), got " +
                             std::to_string(given));
}

// The value of a parameter left out, or given no value where it has a default.
std::optional<operations::Argument> Fallback(const Binding& b, std::size_t i) {
  using english_names::Default;
  const Param& p = b.op->params[i];
  if (operations::IsTextKind(p.kind)) {
    if (p.emptyByDefault || b.defaults[i] == Default::kLeftOut) return Text();
    return std::nullopt;
  }
  if (b.defaults[i] == Default::kNone) return std::nullopt;
  return std::int32_t{b.defaults[i] == Default::kTrue};
}

// Binds positional arguments, then keywords, as a Python function with these parameter names;
// the keyword errors says what becomes of characters outside Windows-1251.
Call Bind(const Binding& b, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  const Operation& op = *b.op;
  const std::size_t n = op.params.size();
  std::vector<std::size_t> positional;  // the parameters that positional arguments fill
  for (std::size_t i = 0; i < n; ++i) {
    if (b.defaults[i] != english_names::Default::kLeftOut) positional.push_back(i);
  }
  std::vector<PyObject*> given(n, nullptr);
  if (static_cast<std::size_t>(nargs) > positional.size()) RefuseCount(b, nargs);
  for (Py_ssize_t k = 0; k < nargs; ++k) given[positional[k]] = args[k];
  Unmappable errors = Unmappable::kStrict;
  const Py_ssize_t keywords = kwnames == nullptr ? 0 : PyTuple_GET_SIZE(kwnames);
  for (Py_ssize_t k = 0; k < keywords; ++k) {
    const char* key = PyUnicode_AsUTF8(PyTuple_GET_ITEM(kwnames, k));
    if (key == nullptr) throw py::error_already_set();
    if (std::string_view(key) == "errors") {
      errors = UnmappableMode(args[nargs + k]);
      continue;
    }
    std::size_t i = 0;
    while (i < n && (b.names[i] != key || b.defaults[i] == english_names::Default::kLeftOut)) ++i;
    if (i == n)
      Raise(PyExc_TypeError, b.name + "() got an unexpected keyword argument '" + key + "'");
    if (given[i] != nullptr) {
      Raise(PyExc_TypeError, b.name + "() got multiple values for argument '" + key + "'");
    }
    given[i] = args[nargs + k];
  }
  Call call;
  for (std::size_t i = 0; i < n; ++i) {
    if (given[i] != nullptr) {
      call.args.push_back(Convert(op, op.params[i], given[i], call, errors));
    } else if (std::optional<operations::Argument> fallback = Fallback(b, i)) {
      call.args.push_back(std::move(*fallback));
    } else if (keywords == 0) {
      RefuseCount(b, nargs);
    } else {
      Raise(PyExc_TypeError, b.name + "() missing required argument '" + b.names[i] + "'");
    }
  }
  if (b.refuse != nullptr) b.refuse(call.args);
  return call;
}

// lexomat.QuestionMatch, the named tuple (question, answers, distance) of a found question.
py::object& MatchType() {
  static py::object* type = new py::object(
      py::module_::import("collections")
          .attr("namedtuple")("QuestionMatch", py::make_tuple("question", "answers", "distance")));
  return *type;
}

PyObject* ValueObject(const operations::Value& v, TextForm form) {
  struct Visitor {
    TextForm form;
    PyObject* operator()(std::monostate) const { Py_RETURN_NONE; }
    PyObject* operator()(const Text& t) const { return TextObject(t, form); }
    PyObject* operator()(std::int32_t n) const { return PyLong_FromLong(n); }
    PyObject* operator()(operations::TruthValue b) const { return PyBool_FromLong(b.value); }
    PyObject* operator()(const operations::TextList& list) const {
      py::list items;
      for (const Text& t : list) {
        py::object item = py::reinterpret_steal<py::object>(TextObject(t, form));
        if (!item) throw py::error_already_set();
        items.append(item);
      }
      return items.release().ptr();
    }
    PyObject* operator()(const operations::QuestionMatch& m) const {
      py::object question = py::reinterpret_steal<py::object>(TextObject(m.question, form));
      if (!question) throw py::error_already_set();
      py::object answers = py::reinterpret_steal<py::object>((*this)(m.answers));
      return MatchType()(question, answers, m.distance).release().ptr();
    }
  };
  return std::visit(Visitor{form}, v);
}

// The result, or (result, in/out arguments afterwards...) when the operation has any.
PyObject* Answer(const Operation& op, const operations::Value& ok, const Call& call) {
  py::object result = py::reinterpret_steal<py::object>(ValueObject(ok, call.form));
  if (!result) throw py::error_already_set();
  std::vector<py::object> parts{result};
  for (std::size_t i = 0; i < op.params.size(); ++i) {
    const Param& p = op.params[i];
    if (p.direction != operations::Direction::kInOut) continue;
    operations::Value after;
    if (operations::IsTextKind(p.kind)) {
      after = call.args.text(i);
    } else if (p.kind == ParamKind::kFlag) {
      after = operations::TruthValue{call.args.integer(i) != 0};
    } else {
      after = call.args.integer(i);
    }
    parts.push_back(py::reinterpret_steal<py::object>(ValueObject(after, call.form)));
    if (!parts.back()) throw py::error_already_set();
  }
  if (parts.size() == 1) return result.release().ptr();
  py::tuple tuple(parts.size());
  for (std::size_t i = 0; i < parts.size(); ++i) tuple[i] = parts[i];
  return tuple.release().ptr();
}

// Runs op on target with the object's mutex (and the base's, for a bot) held, without the GIL
// when the work may be long; the mutexes are let go before the GIL is taken back.
template <class Guarded>
operations::Value RunLocked(const Operation& op, Guarded* object, ForkSafeMutex* second,
                            const operations::Target& target, Call& call, bool release) {
  std::optional<py::gil_scoped_release> unlocked;
  if (release) unlocked.emplace();
  std::unique_lock<ForkSafeMutex> first;
  if (object != nullptr) first = std::unique_lock<ForkSafeMutex>(object->mutex);
  std::unique_lock<ForkSafeMutex> then;
  if (second != nullptr) then = std::unique_lock<ForkSafeMutex>(*second);
  return operations::Run(op, target, call.args);
}

template <Holder H>
operations::Value RunOn(const Operation& op, PyObject* self, Call& call) {
  const bool big = call.textBytes >= kReleaseGilFrom;
  if constexpr (H == Holder::kModule) {
    return RunLocked<GuardedText>(op, nullptr, nullptr, {}, call, big);
  } else if constexpr (H == Holder::kFunctions) {
    // A vText of the call's own: its scratch fields are no part of the answer.
    GuardedText v;
    return RunLocked<GuardedText>(op, nullptr, nullptr, {&v}, call, big);
  } else if constexpr (H == Holder::kText) {
    GuardedText& v = Initialised<GuardedText>(self);
    return RunLocked(op, &v, nullptr, {&v}, call, big);
  } else if constexpr (H == Holder::kBase) {
    GuardedBase& b = Initialised<GuardedBase>(self);
    const bool onBase = op.subject == operations::Subject::kBase;
    return RunLocked(op, &b, nullptr, {&b, nullptr, &b}, call, big || onBase);
  } else {
    static_assert(H == Holder::kBot || H == Holder::kBotEnglish);
    GuardedBot& bot = Initialised<GuardedBot>(self);
    if (op.subject != operations::Subject::kBot) {
      return RunLocked(op, &bot, nullptr, {&bot}, call, big);
    }
    // The bot's mutex keeps its base from being replaced while the operation runs.
    py::gil_scoped_release unlocked;
    std::scoped_lock botLock(bot.mutex);
    const std::shared_ptr<GuardedBase> base = bot.owner;
    std::unique_lock<ForkSafeMutex> baseLock;
    if (base) baseLock = std::unique_lock<ForkSafeMutex>(base->mutex);
    return operations::Run(op, {&bot, &bot, base.get()}, call.args);
  }
}

// An object made without __init__ is refused before its arguments are looked at.
template <Holder H>
void CheckSelf(PyObject* self) {
  if constexpr (H == Holder::kText) Initialised<GuardedText>(self);
  if constexpr (H == Holder::kBase) Initialised<GuardedBase>(self);
  if constexpr (H == Holder::kBot || H == Holder::kBotEnglish) Initialised<GuardedBot>(self);
}

// The Python error of the exception being handled, by the module's translators.
void SetError() {
  auto& local = py::detail::get_local_internals().registered_exception_translators;
  if (py::detail::apply_exception_translators(local)) return;
  auto& global = py::detail::get_internals().registered_exception_translators;
  if (py::detail::apply_exception_translators(global)) return;
  PyErr_SetString(PyExc_SystemError, "an exception escaped every translator");
}

template <Holder H, std::size_t I>
PyObject* Method(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  try {
    const Binding& b = Bound<H>()[I];
    CheckSelf<H>(self);
    Call call = Bind(b, args, nargs, kwnames);
    const operations::Value ok = RunOn<H>(*b.op, self, call);
    return Answer(*b.op, ok, call);
  } catch (...) {
    SetError();
    return nullptr;
  }
}

using FastMethod = PyObject* (*)(PyObject*, PyObject* const*, Py_ssize_t, PyObject*);

template <Holder H, std::size_t... I>
constexpr std::array<FastMethod, sizeof...(I)> MethodTable(std::index_sequence<I...>) {
  return {&Method<H, I>...};
}

// One function per place: a method's C function learns its operation from nothing else.
template <Holder H>
FastMethod MethodAt(std::size_t i) {
  static constexpr auto table = MethodTable<H>(std::make_index_sequence<kMostPerHolder>());
  return table[i];
}

bool IsWordChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// summary with each whole word from replaced by to.
std::string ReplaceWord(std::string summary, const std::string& from, const std::string& to) {
  std::size_t at = 0;
  while ((at = summary.find(from, at)) != std::string::npos) {
    const std::size_t end = at + from.size();
    const bool whole = (at == 0 || !IsWordChar(summary[at - 1])) &&
                       (end == summary.size() || !IsWordChar(summary[end]));
    if (!whole) {
      ++at;
      continue;
    }
    summary.replace(at, from.size(), to);
    at += to.size();
  }
  return summary;
}

// The description's summary in Python's terms: the binding's parameter names, and a truth value
// or a flag's 1 and 0 as True and False.
std::string PythonSummary(const Binding& b) {
  const Operation& op = *b.op;
  std::string s = op.summary;
  for (std::size_t i = 0; i < op.params.size(); ++i) {
    if (op.params[i].kind != ParamKind::kFlag) continue;
    const std::string name = op.params[i].name;
    for (const char* joint : {" ", " becomes "}) {
      s = ReplaceWord(s, name + joint + "1", name + joint + "True");
      s = ReplaceWord(s, name + joint + "0", name + joint + "False");
    }
  }
  if (op.result == operations::ResultKind::kTruth) s = ReplaceWord(s, "1 when", "True when");
  for (std::size_t i = 0; i < op.params.size(); ++i) {
    s = ReplaceWord(s, op.params[i].name, b.names[i]);
  }
  return s;
}

std::string Repr(const char* utf8) {
  return py::repr(py::str(utf8)).cast<std::string>();
}

// The example's arguments as Python writes them.
std::string ExampleArguments(const Binding& b) {
  const Operation& op = *b.op;
  std::string s;
  for (std::size_t i = 0; i < op.params.size() && i < op.exampleArgs.size(); ++i) {
    if (b.defaults[i] == english_names::Default::kLeftOut) continue;
    if (!s.empty()) s += ", ";
    const char* arg = op.exampleArgs[i];
    const ParamKind kind = op.params[i].kind;
    s += operations::IsTextKind(kind) ? Repr(arg)
         : kind == ParamKind::kFlag   ? (std::string(arg) == "0" ? "False" : "True")
                                      : std::string(arg);
  }
  return s;
}

// What the example of an operation on a bot or a base gives, as Python shows it.
std::string ExampleResult(const Operation& op) {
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
      return "";  // the example's first line is not the whole of it
  }
  return "";
}

std::string CallerOf(Holder h) {
  switch (h) {
    case Holder::kModule:
    case Holder::kFunctions:
      return "lexomat.";
    case Holder::kText:
      return "lexomat.vText().";
    case Holder::kBase:
      return "base.";
    case Holder::kBot:
    case Holder::kBotEnglish:
      return "bot.";
  }
  return "";
}

bool HasText(const Operation& op) {
  for (const Param& p : op.params) {
    if (operations::IsTextKind(p.kind)) return true;
  }
  return false;
}

// "NAME($self, a, b='', *, errors='strict')\n--\n\n" opens the docstring, so inspect.signature
// knows the parameters; then what it does, what Python adds, and the example's call (its result
// follows once the function can be called).
std::string DocOf(const Binding& b, Holder h) {
  using english_names::Default;
  const Operation& op = *b.op;
  std::string s =
      b.name + (h == Holder::kModule || h == Holder::kFunctions ? "($module" : "($self");
  std::string notes;
  std::vector<std::string> inOut;
  for (std::size_t i = 0; i < op.params.size(); ++i) {
    const Param& p = op.params[i];
    const std::string& name = b.names[i];
    if (p.direction == operations::Direction::kInOut) inOut.push_back(name);
    if (b.defaults[i] == Default::kLeftOut) continue;
    s += ", " + name;
    if (p.emptyByDefault) s += "=''";
    if (b.defaults[i] == Default::kTrue) s += "=True";
    if (b.defaults[i] == Default::kFalse) s += "=False";
    if (p.kind == ParamKind::kUnsigned) notes += name + " is unsigned: -1 is 4294967295. ";
    if (p.kind == ParamKind::kBuffer && !b.english) {
      notes += name +
               " and the result hold at most 254 characters: the output stops after the "
               "last character whose transliteration fits whole, so a long " +
               b.names[0] + " comes back cut short (transliterate() raises ValueError instead). ";
    }
  }
  if (b.english && b.refuse != nullptr) {
    const english_names::Entry* e = english_names::EntryOf(op.name);
    notes += std::string("Raises ValueError when ") + e->refuses + ". ";
  }
  if (HasText(op)) s += ", *, errors='strict'";
  s += ")\n--\n\n" + PythonSummary(b) + ".\n\n";
  if (!inOut.empty()) {
    s += "Returns (result";
    for (const std::string& name : inOut) s += ", " + name;
    s += "): the in/out arguments afterwards. ";
  }
  s += notes;
  if (HasText(op)) {
    s += "Texts are str, or Windows-1251 bytes for bytes in; errors='replace' puts '?' for a "
         "character outside Windows-1251, errors='ignore' leaves it out. ";
  }
  const bool alwaysUnlocked =
      op.subject == operations::Subject::kBot || op.subject == operations::Subject::kBase;
  s += alwaysUnlocked ? "Runs without the GIL."
                      : "Runs without the GIL when its texts hold 64 KiB or more.";
  s += "\n\nExample";
  if (h == Holder::kBot || h == Holder::kBotEnglish) {
    s += ", bot.base holding кот with the answers мяу and гав";
  } else if (h == Holder::kBase) {
    s += ", base holding кот with the answers мяу and гав";
  }
  return s + ":\n\n>>> " + CallerOf(h) + b.name + "(" + ExampleArguments(b) + ")";
}

// The holder whose docstring an operation gets: vText's operations read the same on every
// class, as the stubs give them once.
Holder DocHolder(Holder h, const Operation& op) {
  const bool shared = h == Holder::kBase || h == Holder::kBot;
  return shared && op.subject == operations::Subject::kText ? Holder::kText : h;
}

// The example's result: an operation that keeps no state runs on the example's arguments
// itself, so the docstring shows exactly what Python gives.
std::string ExampleOutcome(Holder h, const Binding& b, py::module_& m) {
  if (h == Holder::kBot || h == Holder::kBotEnglish || h == Holder::kBase) {
    return ExampleResult(*b.op);
  }
  py::dict scope;
  if (h == Holder::kText) {
    scope["f"] =
        py::getattr(py::detail::get_type_handle(typeid(GuardedText), true)(), b.name.c_str());
  } else {
    scope["f"] = m.attr(b.name.c_str());
  }
  const py::object result = py::eval("f(" + ExampleArguments(b) + ")", scope);
  if (result.is_none()) return "";
  return py::repr(result).cast<std::string>();
}

// Kept for the process: CPython refers to a method's definition for as long as it exists.
PyMethodDef& KeptDefinition(const Binding& b, FastMethod f, Holder h) {
  static std::deque<PyMethodDef> definitions;
  static std::list<std::string> texts;
  const std::string& name = texts.emplace_back(b.name);
  const std::string& doc = texts.emplace_back(DocOf(b, h));
  // CPython calls it by its flags' form; PyCFunction is only the field's declared type.
  const auto meth = reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(f));
  return definitions.emplace_back(
      PyMethodDef{name.c_str(), meth, METH_FASTCALL | METH_KEYWORDS, doc.c_str()});
}

// Finishes def's docstring with the example's result; CPython reads it only when asked.
void AddExampleOutcome(PyMethodDef& def, Holder h, const Binding& b, py::module_& m) {
  static std::list<std::string> docs;
  const std::string outcome = ExampleOutcome(h, b, m);
  if (outcome.empty()) return;
  def.ml_doc = docs.emplace_back(std::string(def.ml_doc) + "\n" + outcome).c_str();
}

bool Belongs(Holder h, operations::Subject s) {
  using operations::Subject;
  switch (h) {
    case Holder::kModule:
      return s == Subject::kNone;
    case Holder::kText:
      return s == Subject::kText;
    case Holder::kBase:
      return s == Subject::kText || s == Subject::kBase;
    case Holder::kBot:
      return s == Subject::kText || s == Subject::kBot;
    case Holder::kFunctions:
      return s == Subject::kNone || s == Subject::kText;
    case Holder::kBotEnglish:
      return s == Subject::kBot;
  }
  return false;
}

template <Holder H>
void AddAll(py::handle owner, py::module_& m) {
  for (const Operation& op : operations::Operations()) {
    if (!Belongs(H, op.subject)) continue;
    const std::size_t i = Bound<H>().size();
    if (i == kMostPerHolder) throw std::length_error("too many operations for one Python class");
    constexpr bool english = H == Holder::kFunctions || H == Holder::kBotEnglish;
    Bound<H>().push_back(english ? EnglishBinding(op) : LibraryBinding(op));
    const Binding& b = Bound<H>().back();
    PyMethodDef& def = KeptDefinition(b, MethodAt<H>(i), DocHolder(H, op));
    py::object made;
    if constexpr (H == Holder::kModule || H == Holder::kFunctions) {
      made = py::reinterpret_steal<py::object>(
          PyCFunction_NewEx(&def, m.ptr(), m.attr("__name__").ptr()));
    } else {
      made = py::reinterpret_steal<py::object>(
          PyDescr_NewMethod(reinterpret_cast<PyTypeObject*>(owner.ptr()), &def));
    }
    if (!made) throw py::error_already_set();
    py::setattr(owner, def.ml_name, made);
    if constexpr (H == Holder::kModule || H == Holder::kFunctions) {
      AddExampleOutcome(def, H, b, m);
    } else {
      AddExampleOutcome(def, DocHolder(H, op), b, m);
    }
  }
}

const char* KindName(ParamKind kind) {
  switch (kind) {
    case ParamKind::kText:
      return "text";
    case ParamKind::kInt:
      return "int";
    case ParamKind::kUnsigned:
      return "unsigned";
    case ParamKind::kFlag:
      return "flag";
    case ParamKind::kCharacter:
      return "character";
    case ParamKind::kBuffer:
      return "buffer";
    case ParamKind::kFileName:
      return "filename";
  }
  return "text";
}

const char* ResultName(operations::ResultKind kind) {
  switch (kind) {
    case operations::ResultKind::kNone:
      return "none";
    case operations::ResultKind::kText:
      return "text";
    case operations::ResultKind::kInteger:
      return "int";
    case operations::ResultKind::kTruth:
      return "truth";
    case operations::ResultKind::kTextList:
      return "list";
    case operations::ResultKind::kMatch:
      return "match";
  }
  return "none";
}

// The description as plain data for the stubs' generator: (name, subject, result, params), each
// parameter (name, kind, in/out, has a default).
py::list DescriptionData() {
  static const char* const kSubjects[] = {"module", "text", "bot", "base"};
  py::list all;
  for (const Operation& op : operations::Operations()) {
    py::list params;
    for (const Param& p : op.params) {
      params.append(py::make_tuple(PythonName(p), KindName(p.kind),
                                   p.direction == operations::Direction::kInOut, p.emptyByDefault));
    }
    all.append(py::make_tuple(op.name, kSubjects[static_cast<int>(op.subject)],
                              ResultName(op.result), params));
  }
  return all;
}

// The English bindings as plain data for the stubs' generator: (holder, name, operation, result,
// params), each parameter (name, kind, in/out, default), the default None, "", True, False, or
// Ellipsis for one left out of the signature.
template <Holder H>
void AppendEnglish(py::list& all, const char* holder) {
  using english_names::Default;
  for (const Binding& b : Bound<H>()) {
    py::list params;
    for (std::size_t i = 0; i < b.names.size(); ++i) {
      const Param& p = b.op->params[i];
      const Default d = b.defaults[i];
      const py::object fallback = d == Default::kLeftOut ? py::object(py::ellipsis())
                                  : d == Default::kTrue  ? py::object(py::bool_(true))
                                  : d == Default::kFalse ? py::object(py::bool_(false))
                                  : p.emptyByDefault     ? py::object(py::str(""))
                                                         : py::object(py::none());
      params.append(py::make_tuple(b.names[i], KindName(p.kind),
                                   p.direction == operations::Direction::kInOut, fallback));
    }
    all.append(py::make_tuple(holder, b.name, b.op->name, ResultName(b.op->result), params));
  }
}

void TranslateRefusal(std::exception_ptr p) {
  try {
    if (p) std::rethrow_exception(p);
  } catch (const operations::Refusal& r) {
    using operations::RefusalKind;
    PyObject* type = r.kind() == RefusalKind::kType     ? PyExc_TypeError
                     : r.kind() == RefusalKind::kRange  ? PyExc_OverflowError
                     : r.kind() == RefusalKind::kNoBase ? PyExc_RuntimeError
                     : r.kind() == RefusalKind::kCount  ? PyExc_TypeError
                                                        : PyExc_ValueError;
    PyErr_SetString(type, r.what());
  }
}

}  // namespace

void RegisterRefusals() {
  py::register_exception_translator(TranslateRefusal);
}

void BindOperations(py::module_& m, py::class_<GuardedText, std::shared_ptr<GuardedText>>& text,
                    py::class_<GuardedBase, std::shared_ptr<GuardedBase>>& base,
                    py::class_<GuardedBot, std::shared_ptr<GuardedBot>>& bot) {
  AddAll<Holder::kModule>(m, m);
  AddAll<Holder::kText>(text, m);
  AddAll<Holder::kBase>(base, m);
  AddAll<Holder::kBot>(bot, m);
  AddAll<Holder::kFunctions>(m, m);
  AddAll<Holder::kBotEnglish>(bot, m);
  m.attr("_operations") = DescriptionData();
  py::list english;
  AppendEnglish<Holder::kFunctions>(english, "module");
  AppendEnglish<Holder::kBotEnglish>(english, "bot");
  m.attr("_english") = english;
  MatchType().attr("__module__") = "lexomat";
  MatchType().attr("__doc__") =
      "The stored question that a message means: the question as stored, its answers in their "
      "order, and the distance, the weighted number of typos between their normal forms.";
  m.attr("QuestionMatch") = MatchType();
}
