#pragma once

// The sending side of a module as generated protocol classes use it. The module passes
// itself; the interface is never owned through this pointer, so it has no destructor.

namespace Corvantis::Framework::Kernel {

class IMessage;

class IProtocolEndPoint {
 public:
  // Non-zero when the message was handed on.
  virtual int SendMessage(char const* target, IMessage* message) = 0;
  // A message of that code and generation without arguments, at that priority.
  virtual int SendEvent(char const* target, unsigned int code, int generation, int priority) = 0;
};

}  // namespace Corvantis::Framework::Kernel
