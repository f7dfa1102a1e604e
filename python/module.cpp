// The Python module lexomat (imported as lexomat._lexomat by the package): the text primitives,
// vText, vDataForBase, vBot and the library's exceptions.
#include <pybind11/pybind11.h>

#include "python/base_operations.h"
#include "python/casters.h"
#include "python/docstrings.h"
#include "python/exceptions.h"
#include "python/guarded.h"
#include "python/text_operations.h"
#include "toolkit/integer_text.h"
#include "toolkit/text.h"

namespace py = pybind11;

namespace {

// The primitives as functions; Delete and SetLength return the shortened text.
void BindPrimitives(py::module_& m) {
  m.def(
      "Copy",
      [](const Text& t, Int32 index, Int32 count) { return Copy(t, index.value, count.value); },
      py::arg("t"), py::arg("index"), py::arg("count"), Doc("Copy"));
  // Lambdas rather than function addresses: the toolkit may overload these for speed.
  m.def(
      "Pos", [](const Text& t, const Text& needle) { return Pos(t, needle); }, py::arg("t"),
      py::arg("needle"), Doc("Pos"));
  m.def(
      "Delete",
      [](Text t, Int32 index, Int32 count) {
        Delete(t, index.value, count.value);
        return t;
      },
      py::arg("t"), py::arg("index"), py::arg("count"), Doc("Delete", "Returns the shortened t."));
  m.def(
      "SetLength",
      [](Text t, Int32 n) {
        SetLength(t, n.value);
        return t;
      },
      py::arg("t"), py::arg("n"), Doc("SetLength", "Returns the shortened t."));
  m.def(
      "LowerCase", [](const Text& t) { return LowerCase(t); }, py::arg("t"), Doc("LowerCase"));
  m.def(
      "UpperCase", [](const Text& t) { return UpperCase(t); }, py::arg("t"), Doc("UpperCase"));
  m.def(
      "StrToInt", [](const Text& t) { return StrToInt(t); }, py::arg("t"),
      Doc("StrToInt", "Anything else raises EConvertError \"'t' is not a valid integer value\"."));
  m.def(
      "IntToStr", [](Int32 n) { return IntToStr(n.value); }, py::arg("n"), Doc("IntToStr"));
}

}  // namespace

PYBIND11_MODULE(_lexomat, m) {
  m.doc() =
      "The text library of a Russian-language chat bot. Texts are str, one character per "
      "Windows-1251 byte.";
  BindExceptions(m);
  BindPrimitives(m);
  py::class_<GuardedText, std::shared_ptr<GuardedText>> text(
      m, "vText",
      "The text operations of the library. pos and razdLen are scratch results of the splitting "
      "operations.");
  text.def(py::init<>());
  text_operations::Bind(text);
  BindBaseOperations(m);
}
