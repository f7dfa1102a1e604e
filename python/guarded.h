// The library's objects as the module holds them: each with a mutex, because base operations
// run without the GIL, so another thread may reach the same object meanwhile.
#pragma once

#include <memory>
#include <mutex>

#include "base/vbot.h"
#include "base/vdataforbase.h"
#include "toolkit/vtext.h"

struct GuardedText : vText {
  std::mutex mutex;
};

struct GuardedBase : vDataForBase {
  using vDataForBase::vDataForBase;
  std::mutex mutex;
};

// The bot borrows its base from Python, which owns it through owner: the bot's own pointer is
// let go before it could delete what it does not own.
struct GuardedBot : vBot {
  ~GuardedBot() { Borrow(nullptr); }
  void Borrow(std::shared_ptr<GuardedBase> b) {
    (void)base.release();
    owner = std::move(b);
    base.reset(owner.get());
  }
  std::shared_ptr<GuardedBase> owner;
  std::mutex mutex;
};

// f(self) with self's mutex held; the caller keeps the GIL (text operations are short).
template <class T, class F>
auto Locked(T& self, F f) {
  std::scoped_lock lock(self.mutex);
  return f(self);
}
