#pragma once

// Operations on the tester's own script tree: deep copies of keys and the moving of a body's
// steps to the places where the interpreter runs them. The steps that If, Switch, Repeat and
// procedure calls make are named after the step that makes them; a made name that a step of
// the script holds already is refused rather than let the new step replace that one.
//
// Threading: the script tree belongs to one tester and is changed on its receiver thread.

#include <string>
#include <vector>

#include "kernel/registry/registrykeywrapper.h"
#include "modules/tester/failure.h"

namespace Corvantis::Framework::Kernel::Tester {

// A deep copy of key: name, a copy of the value and every subkey in order; one reference for
// the caller. A key shared by several parents below key stays shared in the copy.
RegistryKeyWrapper Clone(RegistryKeyWrapper const& key, std::string const& name);
inline RegistryKeyWrapper Clone(RegistryKeyWrapper const& key) {
  return Clone(key, key->GetName());
}

// Adds a copy of every subkey of from to into, each named prefix followed by its own name, in
// order, then removes the subkeys of from. A name that into has already would replace that
// subkey: callers ask TakenName first.
void MoveSubKeys(RegistryKeyWrapper const& from, RegistryKeyWrapper const& into, std::string const& prefix);

// The first name, prefix followed by the name of one of steps (or of a subkey of from), that
// into has already; empty when every such name is free.
std::string TakenName(std::vector<RegistryKeyWrapper> const& steps, RegistryKeyWrapper const& into,
                      std::string const& prefix);
std::string TakenName(RegistryKeyWrapper const& from, RegistryKeyWrapper const& into,
                      std::string const& prefix);

// The failure of a step that origin (the command or call that makes it, named with its step)
// would make under name, which a step of the script holds already: code 12, MalformedStep.
Failure TakenStepName(std::string const& name, std::string const& origin);

// A name that sorts after every subkey of key: "00" for a key without subkeys; else the last
// subkey's name with its first character raised by one ("0"-"8" and letters to the next, "9"
// to "A", "Z" to "a"), or "zzzzzzzz9999999" where that cannot be done.
std::string GetLastProcedureKeyName(RegistryKeyWrapper const& key);

}  // namespace Corvantis::Framework::Kernel::Tester
