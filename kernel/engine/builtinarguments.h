#pragma once

// Small helpers that the built-in expression functions share: the 32-bit reading of decimal
// and hexadecimal text, owned results of argument evaluation, big-endian bytes and the
// message that a value holds.

#include <cstdint>
#include <string>
#include <vector>

#include "kernel/core/exportable.h"
#include "kernel/core/variant.h"
#include "kernel/messages/message.h"

namespace Corvantis::Framework::Kernel::Builtins {

// Text read as the C library's strtol reads it with base 10 and a 32-bit long: leading
// white space, an optional sign, digits up to the first other character; no digit gives 0
// and values beyond the 32-bit range are clamped.
int32_t ReadDecimal(std::string const& text);

// Unsigned text read as strtoul reads it with base 16 and a 32-bit unsigned long: a value
// beyond 32 bits gives all bits set.
uint32_t ReadHexadecimal(std::string const& text);

// Adopts the one reference that an evaluation handed out (null stays null).
template <class T>
SmartPointer<T> Owned(T* value) {
  SmartPointer<T> owned;
  owned.Attach(value);
  return owned;
}

// The four bytes of a 32-bit number, the most significant first.
std::vector<unsigned char> BigEndianBytes(uint32_t value);

// The characters of a text, one byte each, without a terminator.
std::vector<unsigned char> TextBytes(std::string const& text);

// The message that an Exportable value holds, with a reference of its own; null for any
// other value or object.
SmartPointer<IMessage> HeldMessage(IVariant* value);

// Each byte as "0x" and two upper-case hexadecimal digits, separated by ", ".
std::string HexByteList(std::vector<unsigned char> const& bytes);

}  // namespace Corvantis::Framework::Kernel::Builtins
