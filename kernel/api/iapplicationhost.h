#pragma once

// The kernel's handle on one running application, as the console host holds it.
#include "kernel/core/startable.h"

namespace Corvantis::Framework::Kernel {

class IApplicationStartupInfo;
class IMessage;

// After the start/stop operations of IStartable; the order of the operations is the binary
// contract between the kernel and its callers.
class IApplicationHost : public IStartable<IApplicationStartupInfo> {
 public:
  // Blocks until the application's main object has left its bus, then stops the bus.
  virtual void WaitForExist() = 0;
  // Sends the message to the main object from "environment"; true when it was delivered.
  virtual bool TransmitMessage(IMessage* message) = 0;
  virtual bool ColdLoad(char const* type, int generation) = 0;
  // Sends the kernel message Stop to the main object.
  virtual void Terminate() = 0;
  // Waits at most timeoutMs for a change; true while the main object is still on its bus.
  virtual bool WaitForExist(unsigned int timeoutMs) = 0;
};

}  // namespace Corvantis::Framework::Kernel
