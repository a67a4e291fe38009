#pragma once

// The one-line printed form of a value that the engine's message dumps and the tester's
// console lines and failure texts show: strings in double quotes, arrays and byte vectors
// behind their element count, a message as "Message[]", and a text longer than 512 characters
// cut behind a note of its full length.
//
// Threading: plain functions.

#include <cstddef>
#include <string>
#include <vector>

#include "kernel/core/variant.h"

namespace Corvantis::Framework::Kernel::Expressions {

// Texts longer than this are cut behind a note of their full length.
inline constexpr size_t PrintedTextLimit = 512;

// How a byte vector prints; its text is never cut.
using BytePrinter = std::string (*)(std::vector<unsigned char> const& bytes);

// "Array[", the byte count, "] : " and the bytes in decimal between braces.
std::string DecimalBytes(std::vector<unsigned char> const& bytes);

// "null pointer" for null; a String between double quotes; an array as "Array[", its count,
// "] : " and its text form; a message as "Message[]"; a byte vector as bytes prints it; any
// other value as its text form. Throws BadCastException for a value without a text form.
std::string PrintedValue(IVariant* value, BytePrinter bytes = DecimalBytes);

}  // namespace Corvantis::Framework::Kernel::Expressions
