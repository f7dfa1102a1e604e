#include "python/call_arguments.h"

#include <pybind11/pybind11.h>

#include <optional>
#include <string>
#include <vector>

#include "operations/parameter.h"

using namespace lexomat;

namespace py = pybind11;
using operations::Operation;
using operations::Param;
using operations::ParamKind;

namespace {

[[noreturn]] void Raise(PyObject* type, const std::string& message) {
  PyErr_SetString(type, message.c_str());
  throw py::error_already_set();
}

std::string Quoted(const std::string& name) {
  return "'" + name + "'";
}

// "'a'", "'a' and 'b'", "'a', 'b', and 'c'", as Python lists missing arguments.
std::string NameList(const std::vector<std::string>& names) {
  std::string s;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) s += names.size() > 2 ? ", " : " ";
    if (i > 0 && i + 1 == names.size()) s += "and ";
    s += Quoted(names[i]);
  }
  return s;
}

std::string Plural(std::size_t n, const char* word) {
  return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

// "f() takes 2 positional arguments but 3 were given", or "from 1 to 2" when some have defaults.
[[noreturn]] void RefuseTooMany(const Binding& b, const std::vector<std::size_t>& positional,
                                std::size_t given) {
  std::size_t required = 0;
  for (std::size_t i : positional) required += !b.Optional(i);
  const std::size_t most = positional.size();
  const std::string takes = required == most ? Plural(most, "positional argument")
                                             : "from " + std::to_string(required) + " to " +
                                                   Plural(most, "positional argument");
  Raise(PyExc_TypeError, b.qualifiedName + "() takes " + takes + " but " + std::to_string(given) +
                             (given == 1 ? " was" : " were") + " given");
}

[[noreturn]] void RefuseMissing(const Binding& b, const std::vector<std::string>& missing) {
  Raise(PyExc_TypeError, b.qualifiedName + "() missing " +
                             Plural(missing.size(), "required positional argument") + ": " +
                             NameList(missing));
}

// The name of o's type as Python's messages give it: "int", "NoneType".
std::string TypeName(PyObject* o) {
  return Py_TYPE(o)->tp_name;
}

[[noreturn]] void RefuseType(const Binding& b, std::size_t i, const char* wanted, PyObject* o) {
  Raise(PyExc_TypeError, b.qualifiedName + "() argument " + Quoted(b.keywords[i]) + " must be " +
                             wanted + ", not " + TypeName(o));
}

// The refusal of a parameter's rule in Python's words: "f() argument 'x' must be one character".
[[noreturn]] void RefuseRule(const Binding& b, std::size_t i, const operations::Refusal& r) {
  PyObject* type = r.kind() == operations::RefusalKind::kRange  ? PyExc_OverflowError
                   : r.kind() == operations::RefusalKind::kType ? PyExc_TypeError
                                                                : PyExc_ValueError;
  Raise(type, b.qualifiedName + "() argument " + Quoted(b.keywords[i]) + " " + r.why());
}

// The keyword-only arguments of an operation that takes text.
struct TextKeywords {
  TextOptions options;
  bool given = false;
};

bool TruthOf(const Binding& b, const char* keyword, PyObject* o) {
  if (!PyBool_Check(o)) {
    Raise(PyExc_TypeError, b.qualifiedName + "() argument '" + keyword +
                               "' must be bool or None, not " + TypeName(o));
  }
  return o == Py_True;
}

// A text argument: str, bytes or any object with a byte buffer; the form of the first fixes
// the call's. Bytes and ASCII are read in place: the caller holds them for the call's length.
operations::Argument ConvertText(const Binding& b, std::size_t i, PyObject* o, Call& call,
                                 bool& sawText, const TextOptions& options) {
  Text t;
  TextForm form = PyUnicode_Check(o) ? TextForm::kStr : TextForm::kBytes;
  // A path object (pathlib.Path) goes with str and bytes alike.
  bool fixesForm = true;
  if (b.op->params[i].kind == operations::ParamKind::kFileName) {
    if (!ReadPath(o, t)) RefuseType(b, i, "str, bytes or os.PathLike", o);
    fixesForm = PyUnicode_Check(o) || PyObject_CheckBuffer(o);
  } else if (!ReadTextInPlace(o, t, form, options)) {
    RefuseType(b, i, "str or bytes", o);
  }
  if (fixesForm) {
    if (sawText && form != call.form) {
      Raise(PyExc_TypeError, b.qualifiedName + "() cannot mix str and bytes arguments");
    }
    call.form = form;
    sawText = true;
  }
  call.textBytes += t.view().size();
  try {
    return operations::CheckText(b.op->params[i], std::move(t));
  } catch (const operations::Refusal& r) {
    RefuseRule(b, i, r);
  }
}

// An integer argument: an int, not a bool, but for a flag, which takes both.
operations::Argument ConvertInteger(const Binding& b, std::size_t i, PyObject* o) {
  const Param& p = b.op->params[i];
  const bool flag = p.kind == ParamKind::kFlag;
  if (!PyLong_Check(o) || (PyBool_Check(o) && !flag)) {
    RefuseType(b, i, flag ? "bool or int" : "int", o);
  }
  int overflow = 0;
  const long long v = PyLong_AsLongLongAndOverflow(o, &overflow);
  try {
    if (overflow != 0) operations::RefuseOutOfRange(p);
    return operations::CheckInteger(p, v);
  } catch (const operations::Refusal& r) {
    RefuseRule(b, i, r);
  }
}

// The value of a parameter left out of the call, when it may be.
std::optional<operations::Argument> Fallback(const Binding& b, std::size_t i) {
  using operations::PythonDefault;
  const Param& p = b.op->params[i];
  if (!b.Optional(i)) return std::nullopt;
  if (operations::IsTextKind(p.kind)) return Text();
  return std::int32_t{b.defaults[i] == PythonDefault::kTrue};
}

// The parameter named key, or n.
std::size_t ParameterNamed(const Binding& b, std::string_view key) {
  const std::size_t n = b.keywords.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (b.keywords[i] == key && !b.LeftOut(i)) return i;
  }
  return n;
}

}  // namespace

Call Bind(const Binding& b, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  const Operation& op = *b.op;
  const std::size_t n = op.params.size();
  const std::vector<std::size_t>& positional = b.positional;
  const auto given_count = static_cast<std::size_t>(nargs);
  if (given_count > positional.size()) RefuseTooMany(b, positional, given_count);
  std::vector<PyObject*> given(n, nullptr);
  for (std::size_t k = 0; k < given_count; ++k) given[positional[k]] = args[k];

  TextKeywords text;
  const bool takesText = b.takesText;
  const Py_ssize_t keywords = kwnames == nullptr ? 0 : PyTuple_GET_SIZE(kwnames);
  for (Py_ssize_t k = 0; k < keywords; ++k) {
    const char* key = PyUnicode_AsUTF8(PyTuple_GET_ITEM(kwnames, k));
    if (key == nullptr) throw py::error_already_set();
    PyObject* value = args[nargs + k];
    const std::string_view name = key;
    if (takesText && name == "errors") {
      text.options.errors = UnmappableMode(value);
      continue;
    }
    if (takesText && name == "fold_lookalikes") {
      if (value != Py_None) {
        text.options.fold = TruthOf(b, key, value);
        text.given = true;
      }
      continue;
    }
    const std::size_t i = ParameterNamed(b, name);
    if (i == n) {
      Raise(PyExc_TypeError,
            b.qualifiedName + "() got an unexpected keyword argument " + Quoted(key));
    }
    if (given[i] != nullptr) {
      Raise(PyExc_TypeError,
            b.qualifiedName + "() got multiple values for argument " + Quoted(key));
    }
    given[i] = value;
  }
  if (!text.given) text.options.fold = FoldLookalikes();

  std::vector<std::string> missing;
  for (std::size_t i = 0; i < n; ++i) {
    if (given[i] == nullptr && !b.Optional(i)) missing.push_back(b.keywords[i]);
  }
  if (!missing.empty()) RefuseMissing(b, missing);

  Call call;
  std::vector<operations::Argument> values;
  values.reserve(n);
  bool sawText = false;
  for (std::size_t i = 0; i < n; ++i) {
    if (given[i] == nullptr) {
      values.push_back(*Fallback(b, i));
    } else if (operations::IsTextKind(op.params[i].kind)) {
      values.push_back(ConvertText(b, i, given[i], call, sawText, text.options));
    } else {
      values.push_back(ConvertInteger(b, i, given[i]));
    }
  }
  call.args = operations::Arguments(std::move(values));
  if (b.english && op.python.check != nullptr) {
    try {
      op.python.check(op, call.args);
    } catch (const operations::Refusal& r) {
      Raise(PyExc_ValueError, r.what());
    }
  }
  return call;
}
