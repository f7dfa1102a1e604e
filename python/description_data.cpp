#include "python/description_data.h"

namespace py = pybind11;
using operations::Operation;
using operations::Param;
using operations::ParamKind;
using operations::PythonDefault;

namespace {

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

py::object Str(const char* s) {
  return s != nullptr ? py::object(py::str(s)) : py::object(py::none());
}

}  // namespace

py::list DescriptionData() {
  static const char* const kSubjects[] = {"module", "text", "bot", "base"};
  py::list all;
  for (const Operation& op : operations::Operations()) {
    const Binding b = LibraryBinding(op, "");
    py::list params;
    for (std::size_t i = 0; i < op.params.size(); ++i) {
      const Param& p = op.params[i];
      params.append(py::make_tuple(b.keywords[i], KindName(p.kind),
                                   p.direction == operations::Direction::kInOut, p.emptyByDefault));
    }
    all.append(py::make_tuple(op.name, kSubjects[static_cast<int>(op.subject)],
                              ResultName(op.result), params));
  }
  return all;
}

void AppendEnglishData(py::list& all, const char* holder, const std::vector<Binding>& bindings) {
  for (const Binding& b : bindings) {
    const Operation& op = *b.op;
    py::list params;
    for (std::size_t i = 0; i < b.keywords.size(); ++i) {
      const Param& p = op.params[i];
      const PythonDefault d = b.defaults[i];
      const py::object fallback = d == PythonDefault::kLeftOut ? py::object(py::ellipsis())
                                  : d == PythonDefault::kTrue  ? py::object(py::bool_(true))
                                  : d == PythonDefault::kFalse ? py::object(py::bool_(false))
                                  : p.emptyByDefault           ? py::object(py::str(""))
                                                               : py::object(py::none());
      params.append(py::make_tuple(b.keywords[i], KindName(p.kind),
                                   p.direction == operations::Direction::kInOut, fallback));
    }
    all.append(py::make_tuple(holder, b.name, op.name, ResultName(op.result), params,
                              Str(op.python.example), Str(op.python.exampleResult)));
  }
}
