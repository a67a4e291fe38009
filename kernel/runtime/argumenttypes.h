#pragma once

// The argument type names of protocol descriptions and what each means for an argument.

#include <string_view>

#include "kernel/core/variant.h"

namespace Corvantis::Framework::Kernel {

// The kinds of argument type names. Other: a name outside the table (an enumeration or flag
// set of the protocol, or an unknown name). None: the empty type name of an alias.
enum class Types : int { String = 0, Int = 1, Byte = 2, Bool = 3, TimeStamp = 4, Other = 5, None = 6 };

// The kind of a type name: exact, case-sensitive comparison; Other for every name outside
// the table, None for the empty name.
Types RecognizeArgumentType(std::string_view name);

// The shared empty String, with one added reference for the caller.
IVariant* Variant_EmptyString();

}  // namespace Corvantis::Framework::Kernel
