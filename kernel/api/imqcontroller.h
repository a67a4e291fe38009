#pragma once

// The control interface of a message bus, handed to the application host and to the
// owners of child buses.
//
// Threading: every operation may be called from any thread, receiver threads included; the
// bus holds no lock of its own while objects run, messages are delivered or threads stop.
// After Stop every operation refuses: CreateInstance throws, the other texts are "",
// SendMessage and the queries answer false and the platform-endpoint operations answer 5.

#include "kernel/api/irequestdispatcher.h"

namespace Corvantis::Framework::Kernel {

class IMessageFilter;

// Returned texts lie in the calling thread's export buffer, valid until that thread's next
// call into the kernel that returns a text: callers copy them at once. SendMessage
// (IMessageBus) stamps a non-null message with target before it routes it.
class IMqController : public IMessageBus {
 public:
  // Makes an object of the type through the bus's factory (loading its unit as
  // IFactory::CreateInstance does) and connects it under address, or under a new address
  // from the bus's address generator when address is null or empty, with a receiver thread
  // of its own. The object's OnConnected runs in this call, on the calling thread (a module
  // loads and starts its state machine there). Returns the address used. Throws
  // KernelException "Объект с адресом %s уже подключен" when the address is taken (or no
  // free one can be drawn), "Объект типа %s создать не удалось" when the factory makes no
  // bus object or the bus has stopped, and what the factory or OnConnected throws.
  virtual char const* CreateInstance(char const* type, int generation, char const* address) = 0;
  // A new child bus owned by the object at owner: the owner joins it as "master" (its one
  // receiver thread serves both buses) and is given the child's controller through
  // SetMqController. Returns the child bus's address on this bus; a message sent there goes
  // into the child bus under its own target (broadcasts stay outside). "" when no object
  // runs at owner.
  virtual char const* CreateMq(char const* owner) = 0;
  virtual bool HasAddress(char const* address) const = 0;
  // Puts the object at interceptor in the place of address (a new address when it is null
  // or empty): a message sent there reaches no object, and one that filter passes (every
  // one without a filter) goes to the interceptor wrapped in InterceptedMessage. The
  // interceptor is given a send handle for address (SetRequestDispatcher), to answer in its
  // name. Returns the intercepted address; "" when no object runs at interceptor, and
  // nothing changes then.
  virtual char const* RegisterAsInterceptor(char const* interceptor, char const* address) = 0;
  virtual char const* RegisterAsInterceptor(char const* interceptor, char const* address,
                                            IMessageFilter* filter) = 0;
  // The observer gets a copy (OverHearedMessage) of every message that the observed object
  // receives and filter passes (every one without a filter); the copy is queued before the
  // message reaches the observed object. False when no object runs at observed.
  virtual bool RegisterObserver(char const* observer, char const* observed) = 0;
  virtual bool RegisterObserver(char const* observer, char const* observed, IMessageFilter* filter) = 0;
  // The observer gets a copy (OverHearedMessage) of every message that the observed object
  // sends and filter passes. Nothing happens for a null address.
  virtual void RegisterSendTrafficObserver(char const* observer, char const* observed) = 0;
  virtual void RegisterSendTrafficObserver(char const* observer, char const* observed,
                                           IMessageFilter* filter) = 0;
  // Gives the object at address controller as its child bus under name (SetMqController).
  // Nothing happens when no object runs at address.
  virtual void MqEmulation(char const* address, char const* name, IMqController* controller) = 0;
  // What the object at address answers; false when no object runs there.
  virtual bool IsUnitSupportsGeneration(char const* address, int generation) = 0;
  virtual bool IsUnitSupportsProtocol(char const* address, char const* protocol, int generation) = 0;
  // IFactory::ColdLoad through the bus's factory: throws as it does; false for a null type.
  virtual bool ColdLoad(char const* type, int generation) = 0;
  // Sends the kernel message Stop to every object, gives them a moment to act on
  // it and waits (a few seconds at most) until each has handled what was sent to it before
  // Stop, then stops the child buses depth first and the receiver threads of this bus.
  virtual void Stop() = 0;
  // Binds the platform interceptor at interceptor: its replacement object (GetApiEndpoint)
  // takes the place of the platform-function object of its API id in the object at target,
  // or, when no object runs at target, in the library "<system root>/<target>.so". 0 done;
  // 5 no object runs at interceptor (or an address is null); 1 it is no bus object or its
  // type ends neither in ".Interceptor" nor in ".Emulator"; 2 it is no platform interceptor;
  // otherwise the code of IFactory::ConnectToApiEndpoint (3 no such library, 4 the library
  // exports no ApiEndpoint or the target is no bus object).
  virtual int ConnectToApiEndpoint(char const* interceptor, char const* target) = 0;
  // The same checks and codes; puts the target's default platform object back.
  virtual int DisconnectFromApiEndpoint(char const* interceptor, char const* target) = 0;
};

}  // namespace Corvantis::Framework::Kernel
