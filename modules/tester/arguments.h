#pragma once

// Argument paths of a received message: an argument by name, an element or the length of an
// array or byte-vector argument, or an argument of a message carried in an argument, at any
// depth:
//
//   Name    Name.Inner.Deeper    Items.2    Items[2]    Data[Length]    Data[Length-1]
//
// Threading: plain functions; the reflection they are given may be shared between threads.

#include <string>

#include "kernel/core/exportable.h"
#include "kernel/core/variant.h"
#include "kernel/messages/imessageinfo.h"
#include "kernel/messages/iprotocolreflection.h"
#include "kernel/messages/message.h"

namespace Corvantis::Framework::Kernel::Tester {

// The first "." splits head from rest; without one, a path ending in "]" splits at its first
// "[" (the rest being what lies between it and the final "]"); otherwise the whole path is
// the head.
void ParseArgument(std::string const& path, std::string& head, std::string& rest);

// Why an argument could not be read: the tester's failure code and text.
struct ArgumentFailure {
  int code = 0;
  std::string text;
};

// The value at path in message (descriptor describes it; null is allowed and finds
// nothing), or null with failure set. name and generation are those of the message; they come
// back as the innermost message's when the path enters carried messages.
SmartPointer<IVariant> GetMessageArgument(IProtocolReflection* reflection, IMessageInfo* descriptor,
                                          std::string const& path, std::string& name, int& generation,
                                          IMessage* message, ArgumentFailure& failure);

}  // namespace Corvantis::Framework::Kernel::Tester
