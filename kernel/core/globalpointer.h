#pragma once

// A library-global holder of one replaceable platform-function object. A test swaps the
// object for an interceptor while other threads may be calling through the holder, so the
// holder has a small lock and every call through operator-> holds its own reference to the
// object until the call returns: a swap during a call never frees the object in use.
//
// Threading: every operation may be called from any thread at any time. The lock guards
// only the held pointer; no object is called or released under it.

#include <utility>

#include "kernel/core/exceptions.h"
#include "kernel/core/exportable.h"
#include "kernel/core/mutex.h"

namespace Corvantis::Framework::Kernel {

template <class I, class Impl>
class GlobalPointer {
 public:
  // Holds a new default object.
  GlobalPointer() : p(new Impl) {}
  GlobalPointer(GlobalPointer const&) = delete;
  GlobalPointer& operator=(GlobalPointer const&) = delete;
  ~GlobalPointer() {
    if (p) p->Release();
  }

  // The held object with one reference for the caller, so that a swap during the call
  // cannot free it; empty when nothing is held.
  SmartPointer<I> Get() const {
    MutexLock guard(lock);
    return SmartPointer<I>(p);
  }

  // One call through the holder: the temporary keeps a reference to the object until the
  // end of the full expression that makes the call.
  class Call {
   public:
    explicit Call(SmartPointer<I>&& held) : held(std::move(held)) {}
    I* operator->() const { return held; }

   private:
    SmartPointer<I> held;
  };

  // Holder->Function(...) calls the held object, kept alive for the call; throws
  // NullReferenceException "p" when the holder is empty.
  Call operator->() const {
    SmartPointer<I> held = Get();
    if (!held) throw NullReferenceException("p");
    return Call(std::move(held));
  }

  // The held object without a reference, possibly null.
  operator I*() const {
    MutexLock guard(lock);
    return p;
  }

  // Hands the held object and its reference to the caller and leaves the holder empty.
  I* Detach() {
    MutexLock guard(lock);
    I* old = p;
    p = nullptr;
    return old;
  }

  // Releases the held object and adopts the caller's reference to object.
  void Attach(I* object) {
    I* old;
    {
      MutexLock guard(lock);
      old = p;
      p = object;
    }
    if (old) old->Release();
  }

  // Holds a new default object.
  void Create() { Attach(new Impl); }

  // Holds object as far as it implements I, with a reference of its own; the held object
  // is released. Assigning the held object changes nothing.
  I* operator=(IExportable* object) {
    I* old;
    I* held;
    {
      MutexLock guard(lock);
      I* queried = object ? dynamic_cast<I*>(object) : nullptr;
      if (queried == p) return p;
      if (queried) queried->AddRef();
      old = p;
      p = held = queried;
    }
    if (old) old->Release();
    return held;
  }

  // In one step: takes the held object out (its reference passes to the caller) and holds
  // replacement with a reference of its own, or a new default object when replacement is
  // null. A replacement that does not implement I changes nothing and gives null, so the
  // module keeps working functions.
  I* Exchange(IExportable* replacement) {
    I* installed = replacement ? dynamic_cast<I*>(replacement) : new Impl;
    if (!installed) return nullptr;
    if (replacement) installed->AddRef();
    MutexLock guard(lock);
    I* old = p;
    p = installed;
    return old;
  }

 private:
  mutable Mutex lock;
  I* p CORVANTIS_GUARDED_BY(lock);
};

}  // namespace Corvantis::Framework::Kernel
