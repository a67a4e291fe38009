#pragma once

// The one process-wide tree into which every piece of metadata is merged.

#include "kernel/core/enumeration.h"
#include "kernel/core/exportable.h"
#include "kernel/registry/iregistry.h"
#include "kernel/registry/iregistrydatasource.h"
#include "kernel/registry/registryhive.h"
#include "kernel/registry/registrykey.h"

namespace Corvantis::Framework::Kernel {

class Registry : public Exportable<IRegistry> {
 public:
  Registry();
  ~Registry() override;

  IRegistryKey* Open(char const* path, bool create) override;
  void AddSource(IRegistryDataSource* source) override;
  void AddHives(IEnumeration<IRegistryHive*>* hives) override;
  void Clear() override;
  IRegistryKey* SelectFirst(char const* pattern) override;
  bool NotEmpty(char const* pattern) override;

 private:
  SmartPointer<IRegistryKey> root;  // the same key for the registry's whole life
};

}  // namespace Corvantis::Framework::Kernel
