#pragma once

// Registries for tests, filled from TreeText texts and from the compiled protocol packages:
// the protocols and machines a test describes in a few lines of TreeText, merged into a fresh
// registry or into the one a kernel facade (NullKernelApi, the real KernelApi) holds.
// ReflectedRegistry adds the protocol reflection that machines and message descriptors need.
//
// Threading: the functions work on the registry they are given and keep nothing; a registry
// is safe to share between threads once filled.

#include <initializer_list>
#include <string>

#include "kernel/core/exportable.h"
#include "kernel/messages/iprotocolreflection.h"
#include "kernel/registry/registry.h"

namespace Corvantis::Framework::Kernel::Testing {

// Merges the hives of a TreeText text into the registry.
void MergeTreeText(IRegistry* registry, char const* text);

// A new registry holding the hives of a TreeText text.
SmartPointer<IRegistry> RegistryFromTreeText(char const* text);

// Merges a compiled protocol package, <unit>.ybc in the output folder that CORVANTIS_BIN
// names, into the registry (a new one when none is given). Throws std::runtime_error when
// CORVANTIS_BIN is not set (CTest sets it for every test program).
SmartPointer<IRegistry> LoadProtocolPackage(char const* unit, IRegistry* into = nullptr);

// A new registry merged from TreeText texts in order (empty texts are skipped), with a
// protocol reflection loaded from it.
struct ReflectedRegistry {
  explicit ReflectedRegistry(std::initializer_list<std::string> texts);

  SmartPointer<IRegistry> registry;
  SmartPointer<IProtocolReflection> reflection;
};

}  // namespace Corvantis::Framework::Kernel::Testing
