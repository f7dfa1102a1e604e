// The Python module lexomat (imported as lexomat._lexomat by the package): the text primitives,
// vText, vDataForBase, vBot, the library's exceptions, fold() and lexomat.options. The classes'
// constructors and fields are bound here; every operation comes from the operations' catalog,
// and so does __all__.
#include <pybind11/pybind11.h>

#include <cerrno>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "operations/operation.h"
#include "python/exceptions.h"
#include "python/fields.h"
#include "python/guarded.h"
#include "python/operation_methods.h"
#include "python/text_conversion.h"
#include "toolkit/cp1251.h"

using namespace lexomat;

namespace py = pybind11;

namespace {

using TextClass = py::class_<GuardedText, std::shared_ptr<GuardedText>>;
using BaseClass = py::class_<GuardedBase, std::shared_ptr<GuardedBase>>;
using BotClass = py::class_<GuardedBot, std::shared_ptr<GuardedBot>>;

// The constructor's arguments as Python binds them: at most the one path, by position or by its
// keyword, each refusal in Python's words ("vText() takes no arguments").
py::handle PathArgument(const char* cls, const py::args& args, const py::kwargs& kwargs,
                        bool takesPath) {
  const std::string name = cls;
  auto refuse = [](const std::string& message) {
    PyErr_SetString(PyExc_TypeError, message.c_str());
    throw py::error_already_set();
  };
  if (!takesPath && (!args.empty() || !kwargs.empty())) refuse(name + "() takes no arguments");
  if (!takesPath) return py::handle();
  for (auto item : kwargs) {
    const std::string key = py::str(item.first);
    if (key != "path") refuse(name + "() got an unexpected keyword argument '" + key + "'");
  }
  const std::size_t given = args.size() + kwargs.size();
  if (args.size() > 1) {
    refuse(name + "() takes 1 positional argument but " + std::to_string(args.size()) +
           " were given");
  }
  if (given > 1) refuse(name + "() got multiple values for argument 'path'");
  if (given == 0) refuse(name + "() missing 1 required positional argument: 'path'");
  return args.empty() ? py::handle(kwargs["path"]) : py::handle(args[0]);
}

// vText's scratch fields, which vDataForBase and vBot have too.
template <class Class>
void TextFields(Class& c) {
  // The member pointer belongs to vText, so the field templates take T as vText and the locked
  // object converts to that base. This lets one function serve all three classes.
  IntField(c, "pos", &vText::pos,
           "Position at which the last CutDo found its delimiter; 0 when it was not found.");
  IntField(c, "razdLen", &vText::razdLen,
           "Length of the delimiter given to the last DoPosle or CutDo.");
}

// The folder of a base file, "." for a bare name.
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Why no file could be made at path: its folder missing, no folder, or closed to the process.
int WhyNotMade(const Text& path) {
  const std::string folder = FolderOf(cp1251::ToPath(path));
  struct stat st {};
  if (stat(folder.c_str(), &st) != 0) return errno;
  if (!S_ISDIR(st.st_mode)) return ENOTDIR;
  return access(folder.c_str(), W_OK | X_OK) != 0 ? errno : EACCES;
}

// The base at path; a base file that is not there and could not be made, since its folder is
// missing or closed to the process, is refused at once, as the first write would fail.
std::shared_ptr<GuardedBase> OpenBase(py::handle given) {
  Text path;
  if (!ReadPath(given.ptr(), path)) {
    PyErr_Format(PyExc_TypeError,
                 "vDataForBase() argument 'path' must be str, bytes or "
                 "os.PathLike, not %s",
                 Py_TYPE(given.ptr())->tp_name);
    throw py::error_already_set();
  }
  py::gil_scoped_release release;
  auto base = std::make_shared<GuardedBase>(path);
  if (base->BaseFileExists(path)) return base;
  throw EIniFileException(path, WhyNotMade(path));
}

void BaseFields(BaseClass& c) {
  c.def(py::init([](const py::args& args, const py::kwargs& kwargs) {
          return OpenBase(PathArgument("vDataForBase", args, kwargs, true));
        }),
        "Open the base file at path (str, bytes or os.PathLike), made empty when it is not "
        "there.\n\nRaises EIniFileException when it is not there and cannot be made, its folder "
        "missing (a FileNotFoundError) or closed to the process (a PermissionError).");
  TextFields(c);
  IntField(c, "section", &vDataForBase::section,
           "The section of the last LastSection, or of the entry the last ReadOtvety found (-1: "
           "none).");
  Field(c, "sectionName", &vDataForBase::sectionName, "The name of the last MakeSectionName.");
  Field(c, "otvety", &vDataForBase::otvety, "An answers text the base works on.");
}

void BotFields(BotClass& c) {
  c.def(py::init([](const py::args& args, const py::kwargs& kwargs) {
    PathArgument("vBot", args, kwargs, false);
    return std::make_shared<GuardedBot>();
  }));
  TextFields(c);
  c.def_property(
      "base",
      [](py::handle self) {
        return Locked<GuardedBot>(self, [](GuardedBot& v) { return v.owner; });
      },
      [](py::handle self, py::handle given) {
        GuardedBot& bot = Initialised<GuardedBot>(self.ptr());
        std::shared_ptr<GuardedBase> base = Held<GuardedBase>(given);
        py::gil_scoped_release release;
        std::scoped_lock lock(bot.mutex);
        bot.Borrow(std::move(base));
      },
      "The bot's vDataForBase, None until one is given.");
  IntField(c, "count", &vBot::count, "How many answers remain after GetOtvet or NextOtvet.");
  Field(c, "otvety", &vBot::otvety, "The loaded answers text that NextOtvet walks.");
  Field(c, "otvet", &vBot::otvet, "The last answer given.");
}

// The module's switches, as properties of its one object lexomat.options.
struct Options {};

void BindOptions(py::module_& m) {
  py::class_<Options>(m, "Options", "The module's switches; its one object is lexomat.options.")
      .def_property(
          "fold_lookalikes", [](const Options&) { return FoldLookalikes(); },
          [](Options&, py::handle on) {
            if (!PyBool_Check(on.ptr())) {
              PyErr_Format(PyExc_TypeError, "'fold_lookalikes' must be bool, not %s",
                           Py_TYPE(on.ptr())->tp_name);
              throw py::error_already_set();
            }
            SetFoldLookalikes(on.ptr() == Py_True);
          },
          "Whether a str has its look-alikes folded when a call does not say (False unless "
          "set).\n\nFolding makes letters of other scripts that imitate Cyrillic or Latin ones "
          "(Greek, fullwidth, mathematical, letter-like symbols) the Windows-1251 letter they "
          "imitate, and drops invisible characters and stray combining marks (\"πора\" is read "
          "as \"пора\"). A str that fits Windows-1251 is read as it stands; bytes are never "
          "folded. It holds for the whole process; fold_lookalikes= of a call overrides it.");
  m.attr("options") = Options();
}

PyObject* Fold(PyObject*, PyObject* args, PyObject* kwargs) {
  static const char* keywords[] = {"text", nullptr};
  PyObject* text = nullptr;
  if (!PyArg_ParseTupleAndKeywords(args, kwargs, "U:fold", const_cast<char**>(keywords), &text)) {
    return nullptr;
  }
  try {
    return FoldedStrOf(text);
  } catch (py::error_already_set& e) {
    e.restore();
    return nullptr;
  }
}

PyMethodDef kFold = {
    "fold", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&Fold)),
    METH_VARARGS | METH_KEYWORDS,
    "fold($module, text)\n--\n\n"
    "Return text with its look-alikes folded, as operations read a str with "
    "fold_lookalikes=True.\n\nCharacters that imitate a letter become that letter, and "
    "invisible characters and stray combining marks hidden between letters are dropped; "
    "every other character stays, so the result may still hold characters that Windows-1251 "
    "lacks.\n\nExample:\n\n>>> lexomat.fold('πора')\n'пора'"};

void BindFold(py::module_& m) {
  py::object fold = py::reinterpret_steal<py::object>(
      PyCFunction_NewEx(&kFold, m.ptr(), m.attr("__name__").ptr()));
  if (!fold) throw py::error_already_set();
  m.attr("fold") = fold;
}

// The public names: the catalog's module functions under both names, then the rest.
py::list PublicNames(py::module_& m) {
  py::list names;
  for (const operations::Operation& op : operations::Operations()) {
    const bool stateless =
        op.subject == operations::Subject::kNone || op.subject == operations::Subject::kText;
    if (stateless && op.python.name != nullptr) names.append(op.python.name);
    if (op.subject == operations::Subject::kNone) names.append(op.name);
  }
  for (const char* name :
       {"fold", "EConvertError", "EIniFileException", "ERangeError", "Options", "QuestionMatch",
        "options", "vBot", "vDataForBase", "vText", "__version__"}) {
    names.append(name);
  }
  for (py::handle name : names) {
    if (!py::hasattr(m, name)) throw std::logic_error("__all__ names what the module lacks");
  }
  return names;
}

}  // namespace

PYBIND11_MODULE(_lexomat, m) {
  m.doc() =
      "The text library of a Russian-language chat bot. Texts are str, one character per "
      "Windows-1251 byte, or Windows-1251 bytes.";
  m.attr("__version__") = LEXOMAT_VERSION;
  BindExceptions(m);
  TextClass text(m, "vText",
                 "The text operations of the library. pos and razdLen are scratch results of the "
                 "splitting operations.");
  text.def(py::init([](const py::args& args, const py::kwargs& kwargs) {
    PathArgument("vText", args, kwargs, false);
    return std::make_shared<GuardedText>();
  }));
  TextFields(text);
  BaseClass base(m, "vDataForBase",
                 "The question-and-answer base in one INI file: sections named by key length and "
                 "running number (\"4_0\"), keys \"?\" plus the question, values answers texts "
                 "(\"да|нет|\"). Every operation is all or nothing; a write that cannot be made "
                 "raises EIniFileException.");
  BaseFields(base);
  BotClass bot(m, "vBot",
               "The bot-level operations on a question-and-answer base. A new vBot has no base: "
               "give it one with bot.base = vDataForBase(path); every operation but Log needs "
               "it.");
  BotFields(bot);
  BindOperations(m, text, base, bot);
  BindOptions(m);
  BindFold(m);
  m.attr("__all__") = PublicNames(m);
}
