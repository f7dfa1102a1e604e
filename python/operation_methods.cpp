#include "python/operation_methods.h"

#include <array>
#include <deque>
#include <list>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "operations/operation.h"
#include "python/text_conversion.h"

namespace py = pybind11;
using operations::Operation;
using operations::Param;
using operations::ParamKind;

namespace {

// Texts of at least this many bytes are worked on without the GIL, so other threads run
// meanwhile; base operations always are, as they may wait for the base file's lock.
constexpr std::size_t kReleaseGilFrom = 64 * 1024;

// Where a binding's operations live.
enum class Holder { kModule, kText, kBase, kBot };

// The most operations one holder takes: each needs a function of its own (see Methods).
constexpr std::size_t kMostPerHolder = 32;

template <Holder H>
std::vector<const Operation*>& Bound() {
  static std::vector<const Operation*> ops;
  return ops;
}

// The Python name of a parameter: a keyword of Python gets a trailing "_".
std::string PythonName(const Param& p) {
  const std::string name = p.name;
  return name == "from" ? name + "_" : name;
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

operations::Argument Convert(const Operation& op, const Param& p, PyObject* o, Call& call) {
  if (operations::IsTextKind(p.kind)) {
    Text t;
    TextForm form;
    if (!ReadText(o, t, form)) operations::RefuseType(p);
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

// Binds positional arguments, then keywords, as a Python function with these parameter names.
Call Bind(const Operation& op, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  const std::size_t n = op.params.size();
  std::vector<PyObject*> given(n, nullptr);
  if (static_cast<std::size_t>(nargs) > n) operations::RefuseCount(op, nargs);
  for (Py_ssize_t i = 0; i < nargs; ++i) given[i] = args[i];
  const Py_ssize_t keywords = kwnames == nullptr ? 0 : PyTuple_GET_SIZE(kwnames);
  for (Py_ssize_t k = 0; k < keywords; ++k) {
    const char* key = PyUnicode_AsUTF8(PyTuple_GET_ITEM(kwnames, k));
    if (key == nullptr) throw py::error_already_set();
    std::size_t i = 0;
    while (i < n && PythonName(op.params[i]) != key) ++i;
    if (i == n) {
      Raise(PyExc_TypeError,
            std::string(op.name) + "() got an unexpected keyword argument '" + key + "'");
    }
    if (given[i] != nullptr) {
      Raise(PyExc_TypeError,
            std::string(op.name) + "() got multiple values for argument '" + key + "'");
    }
    given[i] = args[nargs + k];
  }
  Call call;
  for (std::size_t i = 0; i < n; ++i) {
    const Param& p = op.params[i];
    if (given[i] != nullptr) {
      call.args.push_back(Convert(op, p, given[i], call));
    } else if (p.emptyByDefault) {
      call.args.push_back(Text());
    } else if (keywords == 0) {
      operations::RefuseCount(op, nargs);
    } else {
      Raise(PyExc_TypeError,
            std::string(op.name) + "() missing required argument '" + PythonName(p) + "'");
    }
  }
  return call;
}

PyObject* ValueObject(const operations::Value& v, TextForm form) {
  struct Visitor {
    TextForm form;
    PyObject* operator()(std::monostate) const { Py_RETURN_NONE; }
    PyObject* operator()(const Text& t) const { return TextObject(t, form); }
    PyObject* operator()(std::int32_t n) const { return PyLong_FromLong(n); }
    PyObject* operator()(operations::TruthValue b) const { return PyBool_FromLong(b.value); }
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
operations::Value RunLocked(const Operation& op, Guarded* object, std::mutex* second,
                            const operations::Target& target, Call& call, bool release) {
  std::optional<py::gil_scoped_release> unlocked;
  if (release) unlocked.emplace();
  std::unique_lock<std::mutex> first;
  if (object != nullptr) first = std::unique_lock<std::mutex>(object->mutex);
  std::unique_lock<std::mutex> then;
  if (second != nullptr) then = std::unique_lock<std::mutex>(*second);
  return operations::Run(op, target, call.args);
}

template <Holder H>
operations::Value RunOn(const Operation& op, PyObject* self, Call& call) {
  const bool big = call.textBytes >= kReleaseGilFrom;
  if constexpr (H == Holder::kModule) {
    return RunLocked<GuardedText>(op, nullptr, nullptr, {}, call, big);
  } else if constexpr (H == Holder::kText) {
    GuardedText& v = Initialised<GuardedText>(self);
    return RunLocked(op, &v, nullptr, {&v}, call, big);
  } else if constexpr (H == Holder::kBase) {
    GuardedBase& b = Initialised<GuardedBase>(self);
    const bool onBase = op.subject == operations::Subject::kBase;
    return RunLocked(op, &b, nullptr, {&b, nullptr, &b}, call, big || onBase);
  } else {
    GuardedBot& bot = Initialised<GuardedBot>(self);
    if (op.subject != operations::Subject::kBot) {
      return RunLocked(op, &bot, nullptr, {&bot}, call, big);
    }
    // The bot's mutex keeps its base from being replaced while the operation runs.
    py::gil_scoped_release unlocked;
    std::scoped_lock botLock(bot.mutex);
    const std::shared_ptr<GuardedBase> base = bot.owner;
    std::unique_lock<std::mutex> baseLock;
    if (base) baseLock = std::unique_lock<std::mutex>(base->mutex);
    return operations::Run(op, {&bot, &bot, base.get()}, call.args);
  }
}

// An object made without __init__ is refused before its arguments are looked at.
template <Holder H>
void CheckSelf(PyObject* self) {
  if constexpr (H == Holder::kText) Initialised<GuardedText>(self);
  if constexpr (H == Holder::kBase) Initialised<GuardedBase>(self);
  if constexpr (H == Holder::kBot) Initialised<GuardedBot>(self);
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
    const Operation& op = *Bound<H>()[I];
    CheckSelf<H>(self);
    Call call = Bind(op, args, nargs, kwnames);
    const operations::Value ok = RunOn<H>(op, self, call);
    return Answer(op, ok, call);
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

// "NAME($self, a, b='')\n--\n\n" opens the docstring, so inspect.signature knows the
// parameters; then what it does, what Python adds, and the example.
std::string DocOf(const Operation& op, bool isMethod) {
  std::string s = std::string(op.name) + (isMethod ? "($self" : "($module");
  std::string notes;
  std::string inOut;
  bool takesText = false;
  for (const Param& p : op.params) {
    s += ", " + PythonName(p) + (p.emptyByDefault ? "=''" : "");
    if (p.direction == operations::Direction::kInOut) inOut += ", " + PythonName(p);
    if (p.kind == ParamKind::kUnsigned) notes += PythonName(p) + " is unsigned: -1 is 4294967295. ";
    takesText = takesText || operations::IsTextKind(p.kind);
  }
  if (!inOut.empty())
    notes = "Returns (result" + inOut + "): the in/out arguments afterwards. " + notes;
  if (takesText) notes += "Texts are str, or Windows-1251 bytes for bytes in.";
  s += ")\n--\n\n" + std::string(op.summary) + ".\n\n";
  if (!notes.empty()) s += notes + "\n\n";
  return s + "Example: " + operations::ExampleLine(op);
}

// Kept for the process: CPython refers to a method's definition for as long as it exists.
PyMethodDef& KeptDefinition(const Operation& op, FastMethod f, bool isMethod) {
  static std::deque<PyMethodDef> definitions;
  static std::list<std::string> docs;
  const std::string& doc = docs.emplace_back(DocOf(op, isMethod));
  // CPython calls it by its flags' form; PyCFunction is only the field's declared type.
  const auto meth = reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(f));
  return definitions.emplace_back(
      PyMethodDef{op.name, meth, METH_FASTCALL | METH_KEYWORDS, doc.c_str()});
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
  }
  return false;
}

template <Holder H>
void AddAll(py::handle owner, py::module_& m) {
  for (const Operation& op : operations::Operations()) {
    if (!Belongs(H, op.subject)) continue;
    const std::size_t i = Bound<H>().size();
    if (i == kMostPerHolder) throw std::length_error("too many operations for one Python class");
    Bound<H>().push_back(&op);
    PyMethodDef& def = KeptDefinition(op, MethodAt<H>(i), H != Holder::kModule);
    py::object made;
    if constexpr (H == Holder::kModule) {
      made = py::reinterpret_steal<py::object>(
          PyCFunction_NewEx(&def, m.ptr(), m.attr("__name__").ptr()));
    } else {
      made = py::reinterpret_steal<py::object>(
          PyDescr_NewMethod(reinterpret_cast<PyTypeObject*>(owner.ptr()), &def));
    }
    if (!made) throw py::error_already_set();
    py::setattr(owner, op.name, made);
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
  m.attr("_operations") = DescriptionData();
}
