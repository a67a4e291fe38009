#pragma once

// The sending side of a module as the generated protocol classes see it. Every module base
// implements it and hands itself to the protocol classes it binds.

namespace Corvantis::Framework::Kernel {

class IMessage;

// No destructor slot: the object is never owned or deleted through this interface, so the
// destructor is protected and not virtual. Under multiple inheritance pass
// static_cast<IProtocolEndPoint*>(this), which is a different address from the object's.
class IProtocolEndPoint {
 public:
  // Sends a built message to target; non-zero when it was handed on.
  virtual int SendMessage(char const* target, IMessage* message) = 0;
  // Sends a message of that code and generation without arguments at that priority.
  virtual int SendEvent(char const* target, unsigned int code, int generation = 1, int priority = 0) = 0;

 protected:
  IProtocolEndPoint() = default;
  IProtocolEndPoint(IProtocolEndPoint const&) = default;
  IProtocolEndPoint& operator=(IProtocolEndPoint const&) = default;
  ~IProtocolEndPoint() = default;
};

}  // namespace Corvantis::Framework::Kernel
