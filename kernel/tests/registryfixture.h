#pragma once

// Registries for tests, filled from TreeText texts and from the protocol packages.

#include "kernel/core/exportable.h"
#include "kernel/registry/registry.h"

namespace Corvantis::Framework::Kernel {

// Merges the hives of a TreeText text into the registry.
void MergeTreeText(IRegistry* registry, char const* text);

// A new registry holding the hives of a TreeText text.
SmartPointer<IRegistry> RegistryFromTreeText(char const* text);

// Merges a compiled protocol package, <unit>.ybc in the output folder, into the registry (a
// new one when none is given).
SmartPointer<IRegistry> LoadProtocolPackage(char const* unit, IRegistry* into = nullptr);

}  // namespace Corvantis::Framework::Kernel
