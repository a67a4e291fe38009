#pragma once

// The kernel's facade, the one interface through which the console host and every unit reach
// the kernel, and the source of bus addresses that the console host hands to it.
#include "kernel/core/enumeration.h"
#include "kernel/core/exportable.h"

namespace Corvantis::Framework::Kernel {

class IVendorDataSource;
class IStateMachine;
class IRegistry;
class IRegistryHive;
class IFactory;
class IApplicationHost;
class IProtocolReflection;

// Hands out a new bus address on every call. The caller copies the text at once.
class IUnicalIdGenerator : public IExportable {
 public:
  virtual char const* GetUnicalId() = 0;
};

// Every returned interface pointer carries one reference for the caller; interface pointers
// passed in are borrowed. The order of the operations is the binary contract between the
// kernel and its callers: append, never reorder.
class IKernelApi : public IExportable {
 public:
  virtual IVendorDataSource* CreateVendorDataSource() = 0;
  virtual IStateMachine* LoadStateMachine(char const* name) = 0;
  virtual IRegistry* GetRegistry() = 0;
  virtual IFactory* GetStandardFactory() = 0;
  virtual IApplicationHost* StartApplication(IFactory* factory, IUnicalIdGenerator* ids, int argc,
                                             char** argv) = 0;
  virtual IEnumeration<IRegistryHive*>* ParseTreeText(char const* text) = 0;
  virtual void Stop() = 0;
  virtual IProtocolReflection* GetReflector() = 0;
  virtual void LoadTreeTextDataSource(char const* path) = 0;
  virtual IEnumeration<IRegistryHive*>* LoadTreeTextFile(char const* path) = 0;
  virtual IEnumeration<IRegistryHive*>* LoadYbcFile(char const* path) = 0;
  virtual void WriteYbcFile(char const* path, IEnumeration<IRegistryHive*>* hives) = 0;
  virtual void LoadYbcDataSource(char const* path) = 0;
  virtual void WriteTreeTextFile(char const* path, IEnumeration<IRegistryHive*>* hives) = 0;
  virtual void LoadPackage(char const* name) = 0;
};

}  // namespace Corvantis::Framework::Kernel
