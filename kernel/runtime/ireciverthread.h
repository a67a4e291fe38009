#pragma once

// What the dispatcher keeps under every address: the thing that takes the messages for it.

#include "kernel/core/startable.h"

namespace Corvantis::Framework::Kernel {

class IMessage;
class IObject;

class IReciverThread : public IStartable<void> {
 public:
  // Takes a message for the address; never runs the object on the caller's thread.
  virtual void ProcessMessage(IMessage* message) = 0;
  // The object behind the address with one reference for the caller, or null.
  virtual IObject* GetReciver() = 0;
  // The object's address as this thread knows it.
  virtual char const* GetReciverId() const = 0;
};

}  // namespace Corvantis::Framework::Kernel
