/*
 * Resolves a message name to its code, then looks up the descriptor under the same name and
 * accepts the code when both answers agree.
 */
#include "modules/tester/messagenames.h"

#include "kernel/core/exportable.h"

namespace Corvantis::Framework::Kernel::Tester {

unsigned int KnownMessageCode(IProtocolReflection* reflection, std::string const& name) {
  if (!reflection) return UnknownMessageCode;
  unsigned int const code = reflection->QueryMessageCode(name.c_str());
  if (code == UnknownMessageCode) return UnknownMessageCode;
  SmartPointer<IMessageInfo> descriptor;
  descriptor.Attach(reflection->QueryMessageDescriptor(name.c_str()));
  if (!descriptor || descriptor->GetKind() != code) return UnknownMessageCode;
  char const* protocol = descriptor->GetProtocol();
  char const* message = descriptor->GetName();
  // A descriptor for protocol "A" and message "Default" rebuilds "A.Default", so the name "A.Typo"
  // is refused.
  if (!protocol || !message || name != std::string(protocol) + "." + message) return UnknownMessageCode;
  return code;
}

}  // namespace Corvantis::Framework::Kernel::Tester
