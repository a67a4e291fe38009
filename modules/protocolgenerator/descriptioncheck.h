#pragma once

// The check that a protocol's description can become a header that compiles and means what
// the description says, made before anything of the header is written: a namespace of C++
// names, a protocol number and message numbers that form distinct 32-bit codes, at least one
// message, argument and field types that the generated code knows, aliases that name their
// argument, and values that read as the numbers and bytes the sections need.
//
// Threading: reads the description only; callable from any thread that may read it.

#include <string>

#include "kernel/registry/registrykeywrapper.h"

namespace Corvantis::Framework::Kernel::ProtocolGenerator {

// True when every part of the dotted namespace is a C++ identifier (letters, digits and
// underscores, not starting with a digit) and there is at least one part; empty parts between
// doubled dots do not count.
bool IsValidNamespace(std::string const& dottedNamespace);

// The text to show for the first fault of the protocol's description, or empty when it can be
// written. Namespace faults are the caller's to check (IsValidNamespace). Never throws for a
// fault of the description.
std::string CheckProtocol(RegistryKeyWrapper const& protocol);

}  // namespace Corvantis::Framework::Kernel::ProtocolGenerator
