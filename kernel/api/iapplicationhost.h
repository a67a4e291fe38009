#pragma once

// The kernel's handle on one running application, as the console host holds it.
#include "kernel/core/startable.h"

namespace Corvantis::Framework::Kernel {

class IApplicationStartupInfo;
class IMessage;

// Where an application leaves what its caller reads once it has ended, under the registry's
// key HostEnvironmentKey: "ExitCode" and "ErrorDetails", which its objects leave, and the key
// NotStoppedKey, which Stop leaves when objects had not stopped within its bound: one key per
// object, "1", "2", ..., with the texts "Type" and "Address". Such an object's worker is still
// running in the kernel and its module: a caller that finds the key keeps both loaded, does
// not release the host, and ends the process without tearing anything down.
inline constexpr char HostEnvironmentKey[] = "Kernel/Host/Environment";
inline constexpr char NotStoppedKey[] = "NotStopped";

// After the start/stop operations of IStartable; the order of the operations is the binary
// contract between the kernel and its callers.
class IApplicationHost : public IStartable<IApplicationStartupInfo> {
 public:
  // Blocks until the application's main object has left its bus, then stops the bus (Stop).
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
