/*
 * Keeps a unit's name and closes the library, if one was opened, on destruction.
 */
#include "kernel/runtime/extensionbase.h"

#include <dlfcn.h>

#include <utility>

namespace Corvantis::Framework::Kernel {

ExtensionBase::ExtensionBase(std::string name) : name(std::move(name)) {}

ExtensionBase::~ExtensionBase() {
  if (handle) dlclose(handle);
  handle = nullptr;
}

}  // namespace Corvantis::Framework::Kernel
