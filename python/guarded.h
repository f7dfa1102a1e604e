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

// Class T's Python type. Looked up once: a bound class lives as long as the module.
template <class T>
PyTypeObject* TypeOf() {
  static PyTypeObject* const type = reinterpret_cast<PyTypeObject*>(pybind11::type::of<T>().ptr());
  return type;
}

// The name that Python gives class T, for messages.
template <class T>
std::string ClassName() {
  const pybind11::handle type(reinterpret_cast<PyObject*>(TypeOf<T>()));
  return pybind11::str(type.attr("__name__"));
}

// The object that the Python object self holds; TypeError for an object of another class (a
// property's getter called on one, say) and for one made by __new__ without __init__, which
// holds none. The holder's cast refuses such an object, where a cast to T* would hand out
// storage in which no T was ever made.
template <class T>
std::shared_ptr<T> HolderOf(pybind11::handle self) {
  namespace py = pybind11;
  if (!PyObject_TypeCheck(self.ptr(), TypeOf<T>())) {
    throw py::type_error("expected " + ClassName<T>() + ", got " + Py_TYPE(self.ptr())->tp_name);
  }
  try {
    return py::cast<std::shared_ptr<T>>(self);
  } catch (const py::cast_error&) {
    const std::string name = ClassName<T>();
    throw py::type_error(name + " object was not initialised: make it with " + name + "(...)");
  }
}

// The same as a reference, for the time that the caller holds self.
template <class T>
T& Initialised(PyObject* self) {
  return *HolderOf<T>(pybind11::handle(self));
}

// The object of a Python object of class T, shared with it; None gives nullptr, an object of
// another class TypeError.
template <class T>
std::shared_ptr<T> Held(pybind11::handle o) {
  namespace py = pybind11;
  if (o.is_none()) return nullptr;
  if (!PyObject_TypeCheck(o.ptr(), TypeOf<T>())) {
    throw py::type_error("expected " + ClassName<T>() + " or None, got " +
                         Py_TYPE(o.ptr())->tp_name);
  }
  return HolderOf<T>(o);
}

// f(self) with self's mutex held; the caller keeps the GIL (a short step).
template <class T, class F>
auto Locked(pybind11::handle self, F f) {
  T& object = Initialised<T>(self.ptr());
  std::scoped_lock lock(object.mutex);
  return f(object);
}
