#pragma once

// A source of hives: a TreeText text, a Ybc file or image, a library's vendor record.

#include "kernel/core/enumeration.h"
#include "kernel/core/exportable.h"
#include "kernel/registry/registryhive.h"

namespace Corvantis::Framework::Kernel {

class IRegistryDataSource : public IExportable {
 public:
  // The source's hives as a new list with one reference for the caller.
  virtual IEnumeration<IRegistryHive*>* Load() = 0;
  // Writes the hives into the source (its text or its file).
  virtual void Save(IEnumeration<IRegistryHive*>* hives) = 0;
};

}  // namespace Corvantis::Framework::Kernel
