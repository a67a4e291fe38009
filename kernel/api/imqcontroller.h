#pragma once

// The control interface of a message bus, handed to the application host and to the
// owners of child buses.

#include "kernel/api/irequestdispatcher.h"

namespace Corvantis::Framework::Kernel {

class IMessageFilter;

// Returned texts lie in the kernel's export buffer: callers copy them at once.
class IMqController : public IMessageBus {
 public:
  // The address used: the one given, or a new one when it is null or empty.
  virtual char const* CreateInstance(char const* type, int generation, char const* address) = 0;
  // The address of a new child bus owned by the object at owner.
  virtual char const* CreateMq(char const* owner) = 0;
  virtual bool HasAddress(char const* address) const = 0;
  // Puts the object at interceptor in the place of address; returns the intercepted address.
  virtual char const* RegisterAsInterceptor(char const* interceptor, char const* address) = 0;
  virtual char const* RegisterAsInterceptor(char const* interceptor, char const* address,
                                            IMessageFilter* filter) = 0;
  // The observer sees what the observed object receives.
  virtual bool RegisterObserver(char const* observer, char const* observed) = 0;
  virtual bool RegisterObserver(char const* observer, char const* observed, IMessageFilter* filter) = 0;
  // The observer sees what the observed object sends.
  virtual void RegisterSendTrafficObserver(char const* observer, char const* observed) = 0;
  virtual void RegisterSendTrafficObserver(char const* observer, char const* observed,
                                           IMessageFilter* filter) = 0;
  virtual void MqEmulation(char const* address, char const* name, IMqController* controller) = 0;
  virtual bool IsUnitSupportsGeneration(char const* address, int generation) = 0;
  virtual bool IsUnitSupportsProtocol(char const* address, char const* protocol, int generation) = 0;
  virtual bool ColdLoad(char const* type, int generation) = 0;
  virtual void Stop() = 0;
  virtual int ConnectToApiEndpoint(char const* interceptor, char const* target) = 0;
  virtual int DisconnectFromApiEndpoint(char const* interceptor, char const* target) = 0;
};

}  // namespace Corvantis::Framework::Kernel
