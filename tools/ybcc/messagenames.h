#pragma once

// Whether a message name that a state machine writes names a message of the protocols in the
// registry, judged as the kernel's protocol reflection turns it into a code, with one
// difference: a dotted name whose protocol is described but whose message is not gives the
// kernel the protocol's own code without a word, which is how a misspelt message passes;
// here it names nothing. Written on purpose, that code is the protocol's ".Default" name.
//
//   "Default"                  the code 0: every message
//   "<protocol>.Default"       every message of a described protocol
//   "<protocol>.<message>"     split at the last dot; the protocol must describe the message
//   "<message>"                a message that some described protocol has
//
// Threading: reads the registry, under its lock, on the caller's thread.

#include <string>

#include "kernel/registry/iregistry.h"
#include "kernel/registry/registrykeywrapper.h"

namespace Corvantis::Framework::Kernel::MetadataCompiler {

class MessageNames {
 public:
  // The protocols under "Kernel/Protocols" of the registry.
  explicit MessageNames(IRegistry* registry);

  // Empty when the name names a message (or a protocol's messages); otherwise why it names
  // nothing, UTF-8.
  std::string WhyUnknown(std::string const& name) const;

 private:
  RegistryKeyWrapper protocols;  // empty when the registry describes none
};

}  // namespace Corvantis::Framework::Kernel::MetadataCompiler
