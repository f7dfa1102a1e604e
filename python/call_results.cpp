#include "python/call_results.h"

#include <pybind11/pybind11.h>

#include <vector>

using namespace lexomat;

namespace py = pybind11;

using operations::Param;
using operations::ParamKind;
using operations::Value;

namespace {

// lexomat.QuestionMatch, the named tuple (question, answers, distance) of a found question; made
// once and never released, as results may be made until the interpreter ends.
py::handle MatchType() {
  static PyObject* type =
      py::module_::import("collections")
          .attr("namedtuple")("QuestionMatch", py::make_tuple("question", "answers", "distance"))
          .release()
          .ptr();
  return type;
}

struct ValueObject {
  TextForm form;
  PyObject* operator()(std::monostate) const { Py_RETURN_NONE; }
  PyObject* operator()(const Text& t) const { return TextObject(t, form); }
  PyObject* operator()(std::int32_t n) const { return PyLong_FromLong(n); }
  PyObject* operator()(operations::TruthValue b) const { return PyBool_FromLong(b.value); }
  PyObject* operator()(const operations::TextList& list) const {
    PyObject* items = PyList_New(static_cast<Py_ssize_t>(list.size()));
    if (items == nullptr) return nullptr;
    for (std::size_t i = 0; i < list.size(); ++i) {
      PyObject* item = TextObject(list[i], form);
      if (item == nullptr) {
        Py_DECREF(items);
        return nullptr;
      }
      PyList_SET_ITEM(items, static_cast<Py_ssize_t>(i), item);
    }
    return items;
  }
  PyObject* operator()(const operations::QuestionMatch& m) const {
    py::object question = py::reinterpret_steal<py::object>(TextObject(m.question, form));
    py::object answers = py::reinterpret_steal<py::object>((*this)(m.answers));
    if (!question || !answers) return nullptr;
    return MatchType()(question, answers, m.distance).release().ptr();
  }
};

// An in/out argument afterwards, made from the argument itself: a flag comes back as a truth
// value.
PyObject* After(const Param& p, const Call& call, std::size_t i, const ValueObject& object) {
  if (operations::IsTextKind(p.kind)) return object(call.args.text(i));
  if (p.kind == ParamKind::kFlag) return object(operations::TruthValue{call.args.integer(i) != 0});
  return object(call.args.integer(i));
}

}  // namespace

PyObject* Answer(const operations::Operation& op, const Value& result, const Call& call) {
  PyObject* made = std::visit(ValueObject{call.form}, result);
  return made != nullptr ? AnswerWith(op, made, call) : nullptr;
}

PyObject* AnswerWith(const operations::Operation& op, PyObject* result, const Call& call) {
  const ValueObject object{call.form};
  std::vector<std::size_t> inOut;
  for (std::size_t i = 0; i < op.params.size(); ++i) {
    if (op.params[i].direction == operations::Direction::kInOut) inOut.push_back(i);
  }
  if (inOut.empty()) return result;
  PyObject* tuple = PyTuple_New(static_cast<Py_ssize_t>(inOut.size() + 1));
  if (tuple == nullptr) {
    Py_DECREF(result);
    return nullptr;
  }
  PyTuple_SET_ITEM(tuple, 0, result);
  for (std::size_t k = 1; k <= inOut.size(); ++k) {
    PyObject* item = After(op.params[inOut[k - 1]], call, inOut[k - 1], object);
    if (item == nullptr) {
      Py_DECREF(tuple);
      return nullptr;
    }
    PyTuple_SET_ITEM(tuple, static_cast<Py_ssize_t>(k), item);
  }
  return tuple;
}

void BindQuestionMatch(py::module_& m) {
  MatchType().attr("__module__") = "lexomat";
  MatchType().attr("__doc__") =
      "The stored question that a message means: the question as stored, its answers in their "
      "order, and the distance, the weighted number of typos between their normal forms.";
  m.attr("QuestionMatch") = MatchType();
}
