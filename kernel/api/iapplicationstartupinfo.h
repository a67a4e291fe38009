#pragma once

// The command line as the kernel hands it to the application host: named options with typed
// values, and the type of the application's main object.

#include "kernel/core/enumeration.h"
#include "kernel/core/exportable.h"
#include "kernel/core/variant.h"

namespace Corvantis::Framework::Kernel {

// The order of the operations is the binary contract between the kernel and its callers.
class IOptionsContainer : public IExportable {
 public:
  // True for every name on the command line, a positional word included.
  virtual bool IsSet(char const* name) const = 0;
  // The stored value itself with one reference for the caller, or null.
  virtual IVariant* GetOption(char const* name) const = 0;
  // A copy of every name, in byte order, with one reference for the caller.
  virtual IEnumeration<char const*>* GetOptionNames() const = 0;
};

class IApplicationStartupInfo : public IOptionsContainer {
 public:
  // The type of the main object; valid until this thread's next exported text.
  virtual char const* GetMain() const = 0;
  virtual void SetMain(char const* type) = 0;
};

}  // namespace Corvantis::Framework::Kernel
