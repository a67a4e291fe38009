#pragma once

// One loaded unit in the factory's table: whatever provides the objects of one type (a
// module library, a Ybc package, or metadata already in the registry).

#include <string>

#include "kernel/core/exportable.h"

namespace Corvantis::Framework::Kernel {

class IKernelApi;
class IObject;

// Results of IExtension::Load.
enum UnitLoadResult : int {
  UnitLoaded = 0,
  // The unit exists but cannot be used (a library without metadata, for example).
  UnitUnusable = 1,
  // The unit does not exist in the system root.
  UnitAbsent = 2,
};

// The order of the operations is the binary contract between the kernel and its units.
class IExtension : public IExportable {
 public:
  // Loads the unit from systemRoot and merges its metadata into api's registry; one of
  // UnitLoadResult.
  virtual int Load(std::string const& systemRoot, IKernelApi* api) = 0;
  // A new object of the unit's type with one reference for the caller, or null when the
  // unit provides none.
  virtual IObject* CreateInstance(IKernelApi* api) = 0;
};

}  // namespace Corvantis::Framework::Kernel
