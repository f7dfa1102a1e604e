#include "python/operation_methods.h"

#include <algorithm>
#include <array>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "operations/operation.h"
#include "python/binding.h"
#include "python/byte_maps.h"
#include "python/call_arguments.h"
#include "python/call_results.h"
#include "python/description_data.h"
#include "python/docstrings.h"
#include "python/python_errors.h"
#include "toolkit/huge_pages.h"

using namespace lexomat;

namespace py = pybind11;
using operations::Operation;
using operations::Subject;

namespace {

// Texts of at least this many bytes are worked on without the GIL, so other threads run
// meanwhile; base operations always are, as they may wait for the base file's lock.
constexpr std::size_t kReleaseGilFrom = 64 * 1024;

// Where a binding's operations live: under the library's names on the module (the Text
// primitives) and the classes, and under their English names on the module (every operation
// that keeps no state, on a vText of its own) and on vBot.
enum class Holder { kModule, kText, kBase, kBot, kFunctions, kBotEnglish };

// The most operations one holder takes: each needs a function of its own (see MethodAt).
constexpr std::size_t kMostPerHolder = 48;

template <Holder H>
std::vector<Binding>& Bound() {
  static std::vector<Binding> bindings;
  return bindings;
}

// Runs the operation, run(target), with the object's mutex (and the base's, for a bot) held,
// without the GIL when the work may be long; the mutexes are let go before the GIL is taken back.
template <class Guarded, class Runner>
auto RunLocked(Guarded* object, const operations::Target& target, bool release, const Runner& run) {
  std::optional<py::gil_scoped_release> unlocked;
  if (release) unlocked.emplace();
  std::unique_lock<ForkSafeMutex> lock;
  if (object != nullptr) lock = std::unique_lock<ForkSafeMutex>(object->mutex);
  return run(target);
}

// The library's object that a holder's methods act on; none for the module's functions.
template <Holder H>
struct SelfType {
  using type = void;
};
template <>
struct SelfType<Holder::kText> {
  using type = GuardedText;
};
template <>
struct SelfType<Holder::kBase> {
  using type = GuardedBase;
};
template <>
struct SelfType<Holder::kBot> {
  using type = GuardedBot;
};
template <>
struct SelfType<Holder::kBotEnglish> {
  using type = GuardedBot;
};
template <Holder H>
using SelfOf = typename SelfType<H>::type;

// self's object, looked up once a call and shared for its length, whatever the arguments'
// conversion runs meanwhile; an object made without __init__ is refused before its arguments
// are looked at.
template <Holder H>
std::shared_ptr<SelfOf<H>> CheckedSelf(PyObject* self) {
  if constexpr (std::is_void_v<SelfOf<H>>) {
    return nullptr;
  } else {
    return HolderOf<SelfOf<H>>(py::handle(self));
  }
}

// run(target) for an operation of holder H on self's object, locked as RunLocked has it.
template <Holder H, class Runner>
auto RunOn(const Operation& op, SelfOf<H>* self, Call& call, const Runner& run) {
  const bool big = call.textBytes >= kReleaseGilFrom;
  if constexpr (H == Holder::kModule) {
    return RunLocked<GuardedText>(nullptr, {}, big, run);
  } else if constexpr (H == Holder::kFunctions) {
    // A vText of the call's own: its scratch fields are no part of the answer.
    GuardedText v;
    return RunLocked<GuardedText>(nullptr, {&v}, big, run);
  } else if constexpr (H == Holder::kText) {
    return RunLocked(self, {self}, big, run);
  } else if constexpr (H == Holder::kBase) {
    return RunLocked(self, {self, nullptr, self}, big || op.subject == Subject::kBase, run);
  } else {
    static_assert(H == Holder::kBot || H == Holder::kBotEnglish);
    GuardedBot& bot = *self;
    if (op.subject != Subject::kBot) return RunLocked(&bot, {&bot}, big, run);
    // The bot's mutex keeps its base from being replaced while the operation runs.
    py::gil_scoped_release unlocked;
    std::scoped_lock botLock(bot.mutex);
    const std::shared_ptr<GuardedBase> base = bot.owner;
    std::unique_lock<ForkSafeMutex> baseLock;
    if (base) baseLock = std::unique_lock<ForkSafeMutex>(base->mutex);
    return run(operations::Target{&bot, &bot, base.get()});
  }
}

// Whether a result of at most most bytes is written straight into a new bytes of that size: not
// when the bound is far above the text's length, which reserving it would risk a MemoryError
// for, where the result itself may be short.
bool WorthWriting(std::size_t most, std::size_t textBytes) {
  return most <= std::max<std::size_t>(2 * textBytes, 64 * 1024);
}

// The answer of an operation with a bound on its result, written straight into the new bytes:
// made under the GIL at the bound's size, filled by the operation meanwhile no one else has it,
// and cut to the result's length under the GIL again (_PyBytes_Resize, for a new bytes that is
// the caller's alone).
template <Holder H>
PyObject* WrittenAnswer(const Operation& op, SelfOf<H>* self, Call& call, std::size_t most) {
  PyObject* out = PyBytes_FromStringAndSize(nullptr, static_cast<Py_ssize_t>(most));
  if (out == nullptr) return nullptr;
  char* room = PyBytes_AS_STRING(out);
  AdviseHugePages(room, most);
  std::size_t n = 0;
  try {
    n = RunOn<H>(op, self, call, [&](const operations::Target& target) {
      return operations::RunInto(op, target, call.args, room);
    });
  } catch (...) {
    Py_DECREF(out);
    throw;
  }
  if (n < most && _PyBytes_Resize(&out, static_cast<Py_ssize_t>(n)) != 0) return nullptr;
  return AnswerWith(op, out, call);
}

// The answer of an operation whose result is a part of its text, copied from there straight
// into the new bytes.
template <Holder H>
PyObject* PartAnswer(const Operation& op, SelfOf<H>* self, Call& call) {
  const std::string_view part = RunOn<H>(op, self, call, [&](const operations::Target& target) {
    return operations::RunPart(op, target, call.args);
  });
  PyObject* made = BytesOf(part);
  return made != nullptr ? AnswerWith(op, made, call) : nullptr;
}

template <Holder H, std::size_t I>
PyObject* Method(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  try {
    const Binding& b = Bound<H>()[I];
    const std::shared_ptr<SelfOf<H>> object = CheckedSelf<H>(self);
    if (b.byteMap && nargs == 1 && kwnames == nullptr && !PyUnicode_Check(args[0]) &&
        PyObject_CheckBuffer(args[0])) {
      PyObject* mapped =
          MappedBytes(*b.byteMap, args[0], kReleaseGilFrom, operations::kMaxTextBytes);
      if (mapped != nullptr || PyErr_Occurred()) return mapped;
      // Longer than a Text can be: refused below as in any other call.
    }
    Call call = Bind(b, args, nargs, kwnames);
    if (b.byteMap) {
      MapText(*b.byteMap, call.args.text(0), kReleaseGilFrom);
      return TextObject(call.args.text(0), call.form);
    }
    if (call.form == TextForm::kBytes && b.op->bounded.runInto != nullptr) {
      const std::size_t most = operations::MostResultBytes(*b.op, call.args);
      if (WorthWriting(most, call.textBytes))
        return WrittenAnswer<H>(*b.op, object.get(), call, most);
    }
    if (call.form == TextForm::kBytes && b.op->runPart != nullptr) {
      return PartAnswer<H>(*b.op, object.get(), call);
    }
    const operations::Value result =
        RunOn<H>(*b.op, object.get(), call, [&](const operations::Target& target) {
          return operations::Run(*b.op, target, call.args);
        });
    return Answer(*b.op, result, call);
  } catch (...) {
    SetErrorOfCurrentException();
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

bool Belongs(Holder h, const Operation& op) {
  const Subject s = op.subject;
  const bool english = op.python.name != nullptr;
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
      return english && (s == Subject::kNone || s == Subject::kText);
    case Holder::kBotEnglish:
      return english && s == Subject::kBot;
  }
  return false;
}

// Where an operation's docstring places it: vText's operations read the same on every class,
// as the stubs give them once.
DocPlace PlaceOf(Holder h, const Operation& op) {
  const bool text = op.subject == Subject::kText;
  switch (h) {
    case Holder::kModule:
    case Holder::kFunctions:
      return {false, "lexomat.", nullptr};
    case Holder::kText:
      return {true, "lexomat.vText().", nullptr};
    case Holder::kBase:
      if (text) return PlaceOf(Holder::kText, op);
      return {true, "base.", "base holding кот with the answers мяу and гав"};
    case Holder::kBot:
    case Holder::kBotEnglish:
      if (text) return PlaceOf(Holder::kText, op);
      return {true, "bot.", "bot.base holding кот with the answers мяу and гав"};
  }
  return {false, "", nullptr};
}

// The class's name in messages, "" for the module.
const char* OwnerName(Holder h) {
  switch (h) {
    case Holder::kText:
      return "vText";
    case Holder::kBase:
      return "vDataForBase";
    case Holder::kBot:
    case Holder::kBotEnglish:
      return "vBot";
    default:
      return "";
  }
}

// Kept for the process: CPython refers to a method's definition for as long as it exists.
PyMethodDef& KeptDefinition(const std::string& name, FastMethod f) {
  static std::deque<PyMethodDef> definitions;
  static std::list<std::string> names;
  // CPython calls it by its flags' form; PyCFunction is only the field's declared type.
  const auto meth = reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(f));
  return definitions.emplace_back(
      PyMethodDef{names.emplace_back(name).c_str(), meth, METH_FASTCALL | METH_KEYWORDS, nullptr});
}

// The docstring, once the callable exists: the library's form of an operation that keeps no
// state runs its example on the module or on a vText of its own to show what it gives.
void Document(PyMethodDef& def, const Binding& b, const DocPlace& place, py::handle module,
              py::handle text) {
  static std::list<std::string> docs;
  py::object example;
  if (!b.english && b.op->subject == Subject::kNone) example = module.attr(def.ml_name);
  if (!b.english && b.op->subject == Subject::kText) example = text().attr(def.ml_name);
  def.ml_doc = docs.emplace_back(DocOf(b, place, example)).c_str();
}

template <Holder H>
void AddAll(py::handle owner, py::module_& m, py::handle text) {
  constexpr bool english = H == Holder::kFunctions || H == Holder::kBotEnglish;
  constexpr bool onModule = H == Holder::kModule || H == Holder::kFunctions;
  for (const Operation& op : operations::Operations()) {
    if (!Belongs(H, op)) continue;
    const std::size_t i = Bound<H>().size();
    if (i == kMostPerHolder) throw std::length_error("too many operations for one Python class");
    Bound<H>().push_back(english ? EnglishBinding(op, OwnerName(H))
                                 : LibraryBinding(op, OwnerName(H)));
    const Binding& b = Bound<H>().back();
    PyMethodDef& def = KeptDefinition(b.name, MethodAt<H>(i));
    py::object made;
    if constexpr (onModule) {
      made = py::reinterpret_steal<py::object>(
          PyCFunction_NewEx(&def, m.ptr(), m.attr("__name__").ptr()));
    } else {
      made = py::reinterpret_steal<py::object>(
          PyDescr_NewMethod(reinterpret_cast<PyTypeObject*>(owner.ptr()), &def));
    }
    if (!made) throw py::error_already_set();
    py::setattr(owner, def.ml_name, made);
    Document(def, b, PlaceOf(H, op), m, text);
  }
}

// vBot's names as __dir__ gives them: its English methods first, then its fields, then the
// library's operation names, then the rest (dunders); dir() sorts them, bot.__dir__() keeps this
// order.
void ListEnglishFirst(py::class_<GuardedBot, std::shared_ptr<GuardedBot>>& bot) {
  bot.def("__dir__", [](py::handle self) {
    std::vector<std::string> english, library;
    for (const Binding& b : Bound<Holder::kBotEnglish>()) english.push_back(b.name);
    for (const Binding& b : Bound<Holder::kBot>()) library.push_back(b.name);
    const py::list all = py::module_::import("builtins").attr("object").attr("__dir__")(self);
    auto in = [](const std::vector<std::string>& names, const std::string& n) {
      return std::find(names.begin(), names.end(), n) != names.end();
    };
    py::list ordered;
    for (const std::string& n : english) ordered.append(n);
    std::vector<std::string> fields, rest;
    for (py::handle item : all) {
      const std::string n = py::str(item);
      if (in(english, n) || in(library, n)) continue;
      (n.rfind("_", 0) == 0 ? rest : fields).push_back(n);
    }
    for (const std::string& n : fields) ordered.append(n);
    for (const std::string& n : library) ordered.append(n);
    for (const std::string& n : rest) ordered.append(n);
    return ordered;
  });
}

}  // namespace

void BindOperations(py::module_& m, py::class_<GuardedText, std::shared_ptr<GuardedText>>& text,
                    py::class_<GuardedBase, std::shared_ptr<GuardedBase>>& base,
                    py::class_<GuardedBot, std::shared_ptr<GuardedBot>>& bot) {
  AddAll<Holder::kModule>(m, m, text);
  AddAll<Holder::kText>(text, m, text);
  AddAll<Holder::kBase>(base, m, text);
  AddAll<Holder::kBot>(bot, m, text);
  AddAll<Holder::kFunctions>(m, m, text);
  AddAll<Holder::kBotEnglish>(bot, m, text);
  m.attr("_operations") = DescriptionData();
  py::list english;
  AppendEnglishData(english, "module", Bound<Holder::kFunctions>());
  AppendEnglishData(english, "bot", Bound<Holder::kBotEnglish>());
  m.attr("_english") = english;
  BindQuestionMatch(m);
  ListEnglishFirst(bot);
}
