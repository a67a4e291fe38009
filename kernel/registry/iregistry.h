#pragma once

// The one process-wide tree into which every piece of metadata is merged, as every library
// sees it. Registry (kernel/registry/registry.h) is its implementation.

#include "kernel/core/enumeration.h"
#include "kernel/core/exportable.h"
#include "kernel/registry/iregistrydatasource.h"
#include "kernel/registry/iregistryhive.h"
#include "kernel/registry/iregistrykey.h"

namespace Corvantis::Framework::Kernel {

// Keys and paths as in IRegistryKey (kernel/registry/iregistrykey.h).
//
// Threading: every operation may be called from any thread; each holds the registry mutex
// (RegistryLock, kernel/registry/registrylock.h), the same one that guards every key, for its
// whole duration, except that AddSource loads its source before it takes the mutex.
class IRegistry : public IExportable {
 public:
  // The key at path with one reference for the caller. An empty path gives the root. A
  // missing key is created with every missing key on the way when create is set, and is
  // null otherwise.
  virtual IRegistryKey* Open(char const* path, bool create) = 0;
  // Loads the source's hives and merges them; source must not be null. What the source's
  // Load throws passes to the caller, and nothing is merged then.
  virtual void AddSource(IRegistryDataSource* source) = 0;
  // Merges the hives in list order; a null list does nothing. Each top-level key of a hive
  // with parse result NoError replaces the same-named child of the key at the hive's root
  // path whole (that key is created when missing); the registry and the hive then share
  // the very key objects. Hives with another parse result are skipped.
  virtual void AddHives(IEnumeration<IRegistryHive*>* hives) = 0;
  // Releases every top-level key; the root stays.
  virtual void Clear() = 0;
  // IRegistryKey::SelectFirst from the root.
  virtual IRegistryKey* SelectFirst(char const* pattern) = 0;
  // Whether SelectFirst finds a key.
  virtual bool NotEmpty(char const* pattern) = 0;
};

}  // namespace Corvantis::Framework::Kernel
