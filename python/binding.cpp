#include "python/binding.h"

#include "python/byte_maps.h"

#include <utility>

using operations::Operation;
using operations::Param;
using operations::PythonDefault;

namespace {

// A keyword of Python gets a trailing "_".
std::string PythonName(const char* name) {
  const std::string s = name;
  return s == "from" ? s + "_" : s;
}

std::string Qualified(const std::string& owner, const std::string& name) {
  return owner.empty() ? name : owner + "." + name;
}

// b with what every call of it looks up worked out.
Binding Finished(Binding b) {
  for (std::size_t i = 0; i < b.defaults.size(); ++i) {
    if (!b.LeftOut(i)) b.positional.push_back(i);
  }
  b.takesText = TakesText(*b.op);
  return b;
}

}  // namespace

bool Binding::Optional(std::size_t i) const {
  return defaults[i] != PythonDefault::kRequired || op->params[i].emptyByDefault;
}

Binding LibraryBinding(const Operation& op, const std::string& owner) {
  Binding b{&op, op.name, Qualified(owner, op.name), {}, {}, false, ByteMapOf(op), {}, false};
  for (const Param& p : op.params) {
    b.keywords.push_back(PythonName(p.name));
    b.defaults.push_back(PythonDefault::kRequired);
  }
  return Finished(std::move(b));
}

Binding EnglishBinding(const Operation& op, const std::string& owner) {
  Binding b{&op, op.python.name, Qualified(owner, op.python.name), {}, {}, true, ByteMapOf(op),
            {},  false};
  for (std::size_t i = 0; i < op.params.size(); ++i) {
    const operations::PythonParam* p = operations::PythonParamOf(op, i);
    b.keywords.push_back(PythonName(operations::KeywordOf(op, i)));
    b.defaults.push_back(p != nullptr ? p->fallback : PythonDefault::kRequired);
  }
  return Finished(std::move(b));
}

bool TakesText(const Operation& op) {
  for (const Param& p : op.params) {
    if (operations::IsTextKind(p.kind) && p.kind != operations::ParamKind::kFileName) return true;
  }
  return false;
}
