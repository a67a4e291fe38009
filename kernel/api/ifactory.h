#pragma once

// The kernel's factory: turns a type name into a loaded unit and a unit into objects.
#include "kernel/core/exportable.h"

namespace Corvantis::Framework::Kernel {

class IObject;
class IExtension;

// The order of the operations is the binary contract between the kernel and its callers.
class IFactory : public IExportable {
 public:
  // The directory from which units, packages and text sources are loaded.
  virtual char const* GetSystemRoot() const = 0;
  virtual void SetSystemRoot(char const* root) = 0;
  // A new object of the type with one reference for the caller, or null when its unit
  // provides none. Loads the unit first when needed.
  virtual IObject* CreateInstance(char const* type, int generation) = 0;
  // Loads the type's unit without creating an object; true when it is loaded.
  virtual bool ColdLoad(char const* type, int generation) = 0;
  // Binds a platform-API endpoint: 0 done, 2 no target, 3 no library, 4 no endpoint.
  virtual int ConnectToApiEndpoint(char const* apiId, IExportable* api, char const* libraryFile) = 0;
  virtual int ConnectToApiEndpoint(char const* apiId, IExportable* api, IExportable* target) = 0;
  virtual void LoadApplicationPackage(char const* name) = 0;
  virtual void AddExtension(char const* type, IExtension* unit) = 0;
  virtual void Clear() = 0;
  virtual bool ActivateLoadedUnit(char const* type, int generation) = 0;
};

}  // namespace Corvantis::Framework::Kernel
