#pragma once

// One-line texts of values for message dumps.

#include <cstddef>
#include <string>

#include "kernel/core/variant.h"

namespace Corvantis::Framework::Kernel {

// Texts longer than this are cut behind a note of their full length.
inline constexpr size_t ValueTextLimit = 512;

// Strings in double quotes, arrays and byte vectors behind their element count, a message
// as "Message[]", any other value as its text form; "null pointer" for null. Throws
// BadCastException for a value without a text form.
std::string ToString(IVariant* value);

}  // namespace Corvantis::Framework::Kernel
