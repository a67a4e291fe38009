#pragma once

// Small forms of values that the expression functions of both languages build and read: the
// big-endian bytes of a number, the bytes of a text, a byte list in hexadecimal and the message
// that a value holds, and a value viewed as a list of items.
//
// Threading: plain functions.

#include <cstdint>
#include <string>
#include <vector>

#include "kernel/core/enumeration.h"
#include "kernel/core/exportable.h"
#include "kernel/core/variant.h"
#include "kernel/messages/message.h"

namespace Corvantis::Framework::Kernel::Expressions {

// The four bytes of a 32-bit number, the most significant first.
std::vector<unsigned char> BigEndianBytes(uint32_t value);

// The characters of a text, one byte each, without a terminator.
std::vector<unsigned char> TextBytes(std::string const& text);

// Each byte as "0x" and two upper-case hexadecimal digits, separated by ", ".
std::string HexByteList(std::vector<unsigned char> const& bytes);

// The message that an Exportable value holds, with a reference of its own; null for any
// other value or object.
SmartPointer<IMessage> HeldMessage(IVariant* value);

// A value viewed as items: an array's items, a byte vector's bytes (each an Int32), the items
// of an object that is a list, no items for Empty or any other object, and any other value as
// its one item.
ExportableEnumeration<IVariant> ItemsOf(Variant const& value);

}  // namespace Corvantis::Framework::Kernel::Expressions
