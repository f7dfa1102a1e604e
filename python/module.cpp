// The Python module lexomat (imported as lexomat._lexomat by the package): the text primitives,
// vText, vDataForBase, vBot and the library's exceptions. The classes' constructors and fields
// are bound here; every operation comes from the operations' description.
#include <pybind11/pybind11.h>

#include "python/casters.h"
#include "python/exceptions.h"
#include "python/fields.h"
#include "python/guarded.h"
#include "python/operation_methods.h"
#include "python/text_conversion.h"

using namespace lexomat;

namespace py = pybind11;

namespace {

using TextClass = py::class_<GuardedText, std::shared_ptr<GuardedText>>;
using BaseClass = py::class_<GuardedBase, std::shared_ptr<GuardedBase>>;
using BotClass = py::class_<GuardedBot, std::shared_ptr<GuardedBot>>;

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

void BaseFields(BaseClass& c) {
  c.def(py::init([](const Text& path) {
          // path is already converted and the body touches no Python object, so other threads may
          // run while the file is opened. The GIL is back before pybind11 stores the result.
          py::gil_scoped_release release;
          return std::make_shared<GuardedBase>(path);
        }),
        py::arg("path"),
        "Opens the base file at path, made empty when nothing of that name exists.");
  TextFields(c);
  IntField(c, "section", &vDataForBase::section,
           "The section of the last LastSection, or of the entry the last ReadOtvety found (-1: "
           "none).");
  Field(c, "sectionName", &vDataForBase::sectionName, "The name of the last MakeSectionName.");
  Field(c, "otvety", &vDataForBase::otvety, "An answers text the base works on.");
}

void BotFields(BotClass& c) {
  c.def(py::init<>());
  TextFields(c);
  c.def_property(
      "base",
      [](py::handle self) {
        // The lambda returns a copy of the shared_ptr, so the base stays alive even if another
        // thread gives the bot a new one right after the lock is let go.
        return Locked<GuardedBot>(self, [](GuardedBot& v) { return v.owner; });
      },
      [](py::handle self, py::handle given) {
        // Both lookups use Python's API and so need the GIL. They also come before any change: a
        // wrong type raises TypeError and leaves the old base in place, while None gives nullptr
        // and takes the base away.
        GuardedBot& bot = Initialised<GuardedBot>(self.ptr());
        std::shared_ptr<GuardedBase> base = Held<GuardedBase>(given);
        // Declared before the lock so that it is undone after it: the mutex is let go first, then
        // the GIL is taken back. The other way round, this thread could wait for the GIL while a
        // field's getter holds the GIL and waits for the mutex.
        py::gil_scoped_release release;
        std::scoped_lock lock(bot.mutex);
        // The bot now shares ownership, so the base outlives the Python variable it came from. The
        // former base is destroyed here if nothing else holds it.
        bot.Borrow(std::move(base));
      },
      "The bot's vDataForBase, None until one is given.");
  IntField(c, "count", &vBot::count, "How many answers remain after GetOtvet or NextOtvet.");
  Field(c, "otvety", &vBot::otvety, "The loaded answers text that NextOtvet walks.");
  Field(c, "otvet", &vBot::otvet, "The last answer given.");
}

// The module's switches, as properties of its one object lexomat.options.
struct Options {};

// Options is empty: the properties read and set a process-wide switch and ignore the object they
// are called on. The class has no constructor for Python, so scripts cannot make a second one.
void BindOptions(py::module_& m) {
  py::class_<Options>(m, "Options", "The module's switches; its one object is lexomat.options.")
      .def_property(
          "fold_lookalikes", [](const Options&) { return FoldLookalikes(); },
          [](Options&, bool on) { SetFoldLookalikes(on); },
          "False unless set. When True, every str given to an operation has its Unicode "
          "look-alikes folded first: letters of other scripts that imitate Cyrillic or Latin "
          "ones (Greek, fullwidth, mathematical, letter-like symbols) become the Windows-1251 "
          "letter they imitate, and invisible characters and stray combining marks are dropped "
          "(\"πора\" is read as \"пора\"). A str that fits Windows-1251 is read as it stands; "
          "bytes are never folded. It holds for the whole process.");
  // This conversion to a Python object works only once the class above is registered.
  m.attr("options") = Options();
}

}  // namespace

PYBIND11_MODULE(_lexomat, m) {
  m.doc() =
      "The text library of a Russian-language chat bot. Texts are str, one character per "
      "Windows-1251 byte, or Windows-1251 bytes.";
  m.attr("__version__") = LEXOMAT_VERSION;
  // Exceptions and refusals are registered before the operations, because binding those already
  // calls some of them, and an error there must find its Python class.
  BindExceptions(m);
  RegisterRefusals();
  TextClass text(m, "vText",
                 "The text operations of the library. pos and razdLen are scratch results of the "
                 "splitting operations.");
  // The constructor must be there before BindOperations, which makes a vText from Python to run
  // the examples of its operations.
  text.def(py::init<>());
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
  // Takes all three classes at once, as vText's operations are added to each of them. Examples of
  // the module's functions and of vText are really run here for their docstrings, so one that
  // raises makes the import fail.
  BindOperations(m, text, base, bot);
  BindOptions(m);
}
