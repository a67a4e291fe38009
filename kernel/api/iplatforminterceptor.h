#pragma once

// The main object of a module that takes the place of another module's platform functions.

#include "kernel/api/objectbase.h"
#include "kernel/core/exportable.h"
#include "kernel/core/visibility.h"

namespace Corvantis::Framework::Kernel {

// The order of the operations is the binary contract between the kernel and the modules.
class CORVANTIS_SHARED_TYPE IPlatformInterceptor : public ISystemObject {
 public:
  // The replacement platform-function object with one new reference for the caller.
  virtual IExportable* GetApiEndpoint() = 0;
  // The API id of the functions replaced: "CommonApi" or "Console".
  virtual char const* GetApiId() = 0;
};

}  // namespace Corvantis::Framework::Kernel
