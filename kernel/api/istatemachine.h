#pragma once

// A running state machine, as its owning object and the kernel see it.

#include <cstdint>

#include "kernel/core/startable.h"

namespace Corvantis::Framework::Kernel {

class IMessage;
class IMessageFilter;
class IRequestDispatcher;
class IState;
class IStateMachineContext;
class IStateMachineHandler;
class IVariant;

// Start takes the owning object as the machine's context; the machine keeps a reference to
// it until it stops. Every returned interface pointer carries one reference for the caller.
//
// The machine's last Release waits until a time-out that the kernel is raising into the
// context (RaiseTimeOut, on the timers' thread) has returned, and no time-out of the machine is
// raised afterwards: once it has returned, the context may go. So the last Release must not
// come while the caller holds a mutex that the context's RaiseTimeOut takes.
class IStateMachine : public IStartable<IStateMachineContext> {
 public:
  virtual void AddState(IState* state) = 0;
  // Returns 0. A transition with a handler runs that declarative handler; one without runs
  // the owner's compiled handler through the context's OnTransition.
  virtual int AddTransition(IState* from, IState* to, unsigned int code, IMessageFilter* canRaise,
                            IStateMachineHandler* handler, unsigned char handlerClass) = 0;
  // Runs one message on the calling thread; sends go through dispatcher.
  virtual void HandleEvent(IMessage* message, IRequestDispatcher* dispatcher) = 0;
  // The state of that name, created when the machine has none.
  virtual IState* GetState(char const* name) = 0;
  virtual void SetContextVariable(char const* name, IVariant* value) = 0;
  // Null when there is no such context variable or it holds no value.
  virtual IVariant* GetContextVariable(char const* name) = 0;
};

// The key under which a transition's handler is filed, by the machine for declarative
// handlers and by the module base for compiled ones: from-state id in bits 63-48, to-state
// id in bits 47-32, event code in bits 31-0. Ids are taken as 16-bit patterns, so no id can
// spill into the bits of the other.
constexpr uint64_t MakeTransitionKey(short from, short to, unsigned int code) {
  return (static_cast<uint64_t>(static_cast<uint16_t>(from)) << 48) |
         (static_cast<uint64_t>(static_cast<uint16_t>(to)) << 32) | static_cast<uint64_t>(code);
}

// The code that stands for the whole protocol of code.
constexpr unsigned int ProtocolOf(unsigned int code) {
  return code & 0xFFFF0000u;
}

}  // namespace Corvantis::Framework::Kernel
