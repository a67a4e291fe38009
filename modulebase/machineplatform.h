#pragma once

// Which platform object one module object calls: the module-global object of its library
// (kernel/core/globalpointer.h, swapped by the library's ApiEndpoint export), unless the
// kernel has given this object one of its own through SetPlatformApiEndpoint. So an object
// installed by either route is the one the module calls.
//
//   MachinePlatform<CommonApi::IPlatformApi, decltype(CommonApi::Platform)> common{CommonApi::Platform};
//   SmartPointer<CommonApi::IPlatformApi> api = common.Get();  // held for the whole use
//   if (!api) throw NullReferenceException("p");
//
// Threading: Get and Swap may run on different threads at once (a handler on the object's
// receiver thread, a swap on the kernel's). The small lock guards only the choice; no
// platform object is called under it, and a caller's reference keeps the object it uses
// alive however it is swapped meanwhile.

#include <utility>

#include "kernel/core/exportable.h"
#include "kernel/core/mutex.h"

namespace Corvantis::Framework::Kernel {

// I: the platform interface; Global: its module-global holder, whose Get() gives a
// SmartPointer<I>.
template <class I, class Global>
class MachinePlatform {
 public:
  explicit MachinePlatform(Global& global) : global(global) {}
  MachinePlatform(MachinePlatform const&) = delete;
  MachinePlatform& operator=(MachinePlatform const&) = delete;

  // The object to call now, with a reference of the caller's. Empty only after a swap with an
  // object of another interface.
  SmartPointer<I> Get() const {
    {
      MutexLock guard(lock);
      if (own) return object;
    }
    return global.Get();
  }

  // Puts api in place for this module object alone (with a reference of its own; an object
  // of another interface leaves it with none), or, for a null api, lets it follow the
  // module-global object again. Returns the object used until now with a reference for the
  // caller, who releases it.
  IExportable* Swap(IExportable* api) {
    SmartPointer<I> installed(api ? dynamic_cast<I*>(api) : nullptr);
    SmartPointer<I> old;
    bool hadOwn;
    {
      MutexLock guard(lock);
      hadOwn = own;
      old = std::move(object);
      own = api != nullptr;
      object = std::move(installed);
    }
    if (!hadOwn) old = global.Get();
    return static_cast<IExportable*>(old.Detach());
  }

 private:
  Global& global;
  mutable Mutex lock;
  bool own CORVANTIS_GUARDED_BY(lock) = false;
  SmartPointer<I> object CORVANTIS_GUARDED_BY(lock);
};

}  // namespace Corvantis::Framework::Kernel
