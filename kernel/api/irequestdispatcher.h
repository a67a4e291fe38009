#pragma once

// The send handle of a bus object, and the bus behind it.

#include "kernel/core/exportable.h"

namespace Corvantis::Framework::Kernel {

class IMessage;
class IMessageFilter;

// Anything that takes messages by target address. A null message asks the bus to remove
// the address given as target.
class IMessageBus : public IExportable {
 public:
  virtual bool SendMessage(char const* target, IMessage* message) = 0;
};

// What an object, its module base and its state machine hold: sending stamped with the
// object's address, the object's inbox filter, and leaving the bus.
class IRequestDispatcher : public IMessageBus {
 public:
  virtual bool GetIsPostponeFilter() const = 0;
  virtual void SetIsPostponeFilter(bool const& value) = 0;
  virtual void SetFilter(IMessageFilter* filter) = 0;
  virtual void Disconnect() = 0;
  virtual char const* GetAddress() const = 0;
  // Sends a new message without arguments.
  virtual bool SendEvent(char const* target, unsigned int code, int generation, int priority) = 0;
};

// The kernel's own view, held by the dispatcher and the receiver threads.
class IRequestDispatcherCore : public IRequestDispatcher {
 public:
  // The current inbox filter with one reference for the caller, or null.
  virtual IMessageFilter* GetFilter() = 0;
  virtual void InitDispatcher(char const* address, IMessageBus* bus) = 0;
  // Marks the filter just fetched as the current one; any SetFilter clears the mark.
  virtual void Reset() = 0;
  virtual bool IsValid() const = 0;
};

}  // namespace Corvantis::Framework::Kernel
