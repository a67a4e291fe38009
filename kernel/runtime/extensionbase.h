#pragma once

// The common part of every unit kind: the reference count, the unit's type name and the
// handle of the library that the unit opened, if any.

#include <string>

#include "kernel/api/iextension.h"
#include "kernel/core/exportable.h"

namespace Corvantis::Framework::Kernel {

class ExtensionBase : public Exportable<IExtension> {
 public:
  explicit ExtensionBase(std::string name);
  ExtensionBase(ExtensionBase const&) = delete;
  ExtensionBase& operator=(ExtensionBase const&) = delete;
  // Closes the library when the unit still holds it.
  ~ExtensionBase() override;

  std::string const& GetName() const { return name; }
  // The dynamic loader's handle, or null when the unit holds no library.
  void* GetHandle() const { return handle; }

 protected:
  void* handle = nullptr;
  std::string name;
};

}  // namespace Corvantis::Framework::Kernel
