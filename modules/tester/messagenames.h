#pragma once

// Message names that a script writes, turned into codes. The protocol reflection answers a
// name whose protocol exists but whose message does not with the protocol's own code, so a
// misspelt message would stand for its whole protocol; the tester takes a code only for a name
// that the reflection describes as it was written.
//
// Threading: a plain function; the reflection may be queried from any thread.

#include <string>

#include "kernel/messages/iprotocolreflection.h"

namespace Corvantis::Framework::Kernel::Tester {

// The code of the message whose full name is name ("Protocol.Message", or "Protocol.Default"
// for the protocol's own code), or UnknownMessageCode: also for a bare message name, a
// misspelt message of a known protocol and a null reflection.
unsigned int KnownMessageCode(IProtocolReflection* reflection, std::string const& name);

}  // namespace Corvantis::Framework::Kernel::Tester
