// The library's objects as the module holds them: each with a mutex, because base operations
// and long text operations run without the GIL, so another thread may reach the same object
// meanwhile.
#pragma once

#include <pybind11/pybind11.h>

#include <memory>
#include <mutex>
#include <string>

#include "base/vbot.h"
#include "base/vdataforbase.h"
#include "python/fork_safe_mutex.h"
#include "toolkit/vtext.h"

struct GuardedText : lexomat::vText {
  ForkSafeMutex mutex;
};

struct GuardedBase : lexomat::vDataForBase {
  using lexomat::vDataForBase::vDataForBase;
  ForkSafeMutex mutex;
};

// The bot borrows its base from Python, which owns it through owner: the bot's own pointer is
// let go before it could delete what it does not own.
struct GuardedBot : lexomat::vBot {
  ~GuardedBot() { Borrow(nullptr); }
  void Borrow(std::shared_ptr<GuardedBase> b) {
    (void)base.release();
    owner = std::move(b);
    base.reset(owner.get());
  }
  std::shared_ptr<GuardedBase> owner;
  ForkSafeMutex mutex;
};

// The object that the Python object self holds; TypeError for one made by __new__ without
// __init__, which holds none.
template <class T>
T& Initialised(PyObject* self) {
  namespace py = pybind11;
  auto* inst = reinterpret_cast<py::detail::instance*>(self);
  const py::detail::value_and_holder vh =
      inst->get_value_and_holder(py::detail::get_type_info(typeid(T)), false);
  if (!vh || !vh.holder_constructed() || vh.value_ptr() == nullptr) {
    const std::string name = Py_TYPE(self)->tp_name;
    throw py::type_error(name + " object was not initialised: make it with " + name + "(...)");
  }
  return *vh.template holder<std::shared_ptr<T>>();
}

// The object of a Python object of class T, shared with it; None gives nullptr, an object of
// another class TypeError.
template <class T>
std::shared_ptr<T> Held(pybind11::handle o) {
  namespace py = pybind11;
  if (o.is_none()) return nullptr;
  const py::handle type(reinterpret_cast<PyObject*>(py::detail::get_type_info(typeid(T))->type));
  if (!py::isinstance(o, type)) {
    throw py::type_error(std::string("expected ") +
                         py::str(type.attr("__name__")).cast<std::string>() + " or None, got " +
                         Py_TYPE(o.ptr())->tp_name);
  }
  Initialised<T>(o.ptr());
  auto* inst = reinterpret_cast<py::detail::instance*>(o.ptr());
  return inst->get_value_and_holder(py::detail::get_type_info(typeid(T)))
      .template holder<std::shared_ptr<T>>();
}

// f(self) with self's mutex held; the caller keeps the GIL (a short step).
template <class T, class F>
auto Locked(pybind11::handle self, F f) {
  T& object = Initialised<T>(self.ptr());
  std::scoped_lock lock(object.mutex);
  return f(object);
}
