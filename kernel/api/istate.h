#pragma once

// One state of a state machine, as the machine and the loader see it.

#include "kernel/core/startable.h"

namespace Corvantis::Framework::Kernel {

class IMessageFilter;
class IStateMachineContext;

// Start arms the state's time-out for the owning object, Stop withdraws it. Codes are the
// protocol number shifted left 16 or'd with the message number; a code whose low 16 bits
// are clear stands for its whole protocol and 0 for every message. Every returned interface
// pointer carries one reference for the caller.
class IState : public IStartable<IStateMachineContext> {
 public:
  virtual char const* GetName() const = 0;
  // Milliseconds; -1 means no time-out.
  virtual int GetTimeOut() const = 0;
  virtual void SetTimeOut(int const& value) = 0;
  virtual bool GetIsStartState() const = 0;
  virtual void SetIsStartState(bool const& value) = 0;
  virtual bool GetIsStopState() const = 0;
  virtual void SetIsStopState(bool const& value) = 0;
  virtual short GetStateId() const = 0;
  virtual void SetStateId(short const& value) = 0;
  // True when messages that the state does not accept wait in the inbox.
  virtual bool GetIsPostponeFilter() const = 0;
  virtual void SetIsPostponeFilter(bool const& value) = 0;
  // Throws KernelException when code already leads to another state.
  virtual void AddTransition(unsigned int code, IState* target, IMessageFilter* filter) = 0;
  // The target for code, else for its protocol, else for 0; null when none.
  virtual IState* HandleEvent(unsigned int code) = 0;
  // The codes of every transition, built on the first call and kept.
  virtual IMessageFilter* GetAllowedEvents() = 0;
  // The outgoing filter of the transition that HandleEvent(code) selects, or null.
  virtual IMessageFilter* GetAllowedEvents(unsigned int code) = 0;
  virtual void ClearTransitions() = 0;
};

}  // namespace Corvantis::Framework::Kernel
