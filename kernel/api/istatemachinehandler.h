#pragma once

// The descriptor of one declarative handler: its registry key and its number of reply
// stages.

#include "kernel/core/exportable.h"

namespace Corvantis::Framework::Kernel {

class IRegistryKey;

class IStateMachineHandler : public IExportable {
 public:
  // Holds the handler's number of reply stages, which the loader stores here.
  virtual unsigned char GetHandlerClass() const = 0;
  virtual void SetHandlerClass(unsigned char const& value) = 0;
  virtual unsigned char CountReceiveStages() const = 0;
  // The handler's key with one reference for the caller, or null.
  virtual IRegistryKey* GetDescriptor() = 0;
  virtual bool IsActivator() const = 0;
  // The key's direct child of exactly that name with one reference for the caller, or null.
  virtual IRegistryKey* GetSubKey(char const* name) = 0;
};

}  // namespace Corvantis::Framework::Kernel
