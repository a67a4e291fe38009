#pragma once

// Detached copies of registry keys, with which a scheme's working copy is built: the
// descriptions in the registry are never changed by expanding a scheme.
//
// Threading: any thread; the registry keys take their own lock.

#include <string>

#include "kernel/registry/registrykeywrapper.h"

namespace Corvantis::Framework::Kernel::SchemeLoader {

// A new key attached to no tree: same name, a copy of the value, a clone of every child.
RegistryKeyWrapper Clone(RegistryKeyWrapper const& key);

// The child name of parent, created without a value when missing.
RegistryKeyWrapper SubKey(RegistryKeyWrapper const& parent, char const* name);

// Adds child to parent under name (replacing a child of that name whole).
void AddRenamed(RegistryKeyWrapper const& parent, RegistryKeyWrapper const& child, std::string const& name);

// The value of key read as text when it is a text; the empty text for any other value, so
// that arrays and numbers are never taken for names.
std::string TextIfString(RegistryKeyWrapper const& key);

}  // namespace Corvantis::Framework::Kernel::SchemeLoader
