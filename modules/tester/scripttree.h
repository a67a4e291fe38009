#pragma once

// Operations on the tester's own script tree: deep copies of keys and the moving of a body's
// steps to the places where the interpreter runs them.
//
// Threading: the script tree belongs to one tester and is changed on its receiver thread.

#include <string>

#include "kernel/registry/registrykeywrapper.h"

namespace Corvantis::Framework::Kernel::Tester {

// A deep copy of key: name, a copy of the value and every subkey in order; one reference for
// the caller. A key shared by several parents below key stays shared in the copy.
RegistryKeyWrapper Clone(RegistryKeyWrapper const& key, std::string const& name);
inline RegistryKeyWrapper Clone(RegistryKeyWrapper const& key) {
  return Clone(key, key->GetName());
}

// Adds a copy of every subkey of from to into, each named prefix followed by its own name, in
// order, then removes the subkeys of from.
void MoveSubKeys(RegistryKeyWrapper const& from, RegistryKeyWrapper const& into, std::string const& prefix);

// A name that sorts after every subkey of key: "00" for a key without subkeys; else the last
// subkey's name with its first character raised by one ("0"-"8" and letters to the next, "9"
// to "A", "Z" to "a"), or "zzzzzzzz9999999" where that cannot be done.
std::string GetLastProcedureKeyName(RegistryKeyWrapper const& key);

}  // namespace Corvantis::Framework::Kernel::Tester
