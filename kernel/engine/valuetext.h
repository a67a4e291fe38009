#pragma once

// One-line texts of values for message dumps.

#include <string>

#include "kernel/core/variant.h"

namespace Corvantis::Framework::Kernel {

// Strings in double quotes, arrays and byte vectors behind their element count, a message
// as "Message[]", any other value as its text form, a text over 512 characters cut;
// "null pointer" for null (Expressions::PrintedValue, which the tester prints with too).
// Throws BadCastException for a value without a text form.
std::string ToString(IVariant* value);

}  // namespace Corvantis::Framework::Kernel
