#pragma once

// What one call of a procedure does to the fresh copy of the procedure that it expands. A
// procedure file holds its definition and its body:
//
//   Procedure : "Name"
//     parameter : default        one key per parameter; no value: the call must pass it
//     result : "<out>"           an output parameter
//   Script
//     ...steps...
//
// and a call passes its arguments as subkeys of the Call step. Binding writes each argument's
// value into its parameter; an output parameter gets a fresh local variable instead, which a
// Set step added at the end of the body copies into the variable that the call names.
// Substitution then replaces the references to parameters ("<parameter>") in the names and
// values of the body's keys, a text that is one whole reference taking the parameter's value
// with its type.
//
// Threading: plain functions over the caller's keys.

#include <functional>
#include <optional>
#include <string>

#include "kernel/registry/registrykeywrapper.h"
#include "modules/tester/failure.h"

namespace Corvantis::Framework::Kernel::Tester {

// The key's value as text; empty for a key without one.
std::string KeyText(RegistryKeyWrapper const& key);
// Whether text is one reference: it begins with "<" and ends with ">".
bool IsReference(std::string const& text);
// Whether name names a file of the Include folder and nothing else: no folder, no way up.
bool IsSafeProcedureName(std::string const& name);

// Whether the body assigns every output parameter of the definition: a Set step, a Call
// argument or a SetTo key that names it, at any depth.
bool AssignsOutputs(RegistryKeyWrapper const& body, RegistryKeyWrapper const& definition);

// Binds the arguments of call to the parameters of definition. newLocal makes a local variable
// and gives its name. firstUse is set for a procedure just read from its file, whose defaults
// are checked too; path is the call's step path, for the failure texts.
std::optional<Failure> BindArguments(RegistryKeyWrapper const& call, RegistryKeyWrapper const& definition,
                                     RegistryKeyWrapper const& body, bool firstUse, std::string const& path,
                                     std::function<std::string()> const& newLocal);

// Drops the parameters that stand for themselves and substitutes the others into the body;
// refused when a parameter's value keeps referring to itself.
std::optional<Failure> SubstituteParameters(RegistryKeyWrapper const& definition,
                                            RegistryKeyWrapper const& body);

}  // namespace Corvantis::Framework::Kernel::Tester
