#pragma once

// The smallest types that the lock-checked templates can be instantiated with: a platform
// interface with its default object, and an API handler over it. They do nothing; nothing
// runs them.

#include "kernel/core/exportable.h"
#include "modulebase/apihandler.h"

namespace Corvantis::Framework::Kernel::LockCheck {

class IStandInApi : public IExportable {};

class StandInApi : public Exportable<IStandInApi> {};

class StandInHandler : public ApiHandler<IStandInApi> {
 public:
  // WithSenders is a member template, instantiated only by a call.
  bool Send() {
    return WithSenders([] {});
  }
};

}  // namespace Corvantis::Framework::Kernel::LockCheck
