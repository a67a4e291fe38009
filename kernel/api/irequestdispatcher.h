#pragma once

// The send handle of a bus object, and the bus behind it.

#include <cstddef>

#include "kernel/core/exportable.h"
#include "kernel/core/visibility.h"

namespace Corvantis::Framework::Kernel {

class IMessage;
class IMessageFilter;

// Anything that takes messages by target address.
class IMessageBus : public IExportable {
 public:
  // Queues message into the inbox of the receiver under target, and returns at once: true
  // when a receiver took it, which says nothing of how it is handled. Targets: "" and every
  // text that begins with "*" but "*" itself reach every receiver of the bus (always true),
  // "*" every receiver but the message's source, any other text the one receiver under
  // exactly that text (false when there is none). The observers of the message's source get
  // a copy first. target must not be null; the message is borrowed (a receiver that keeps it
  // adds a reference). A null message asks the bus to remove the address given as target
  // (true, whether it was there or not). False after the bus has stopped. What the receiver does with
  // the message never comes back to the sender.
  virtual bool SendMessage(char const* target, IMessage* message) = 0;
};

// What an object, its module base and its state machine hold: sending stamped with the
// object's address, the object's inbox filter, and leaving the bus. Any thread may send;
// the messages of one handle reach the bus in the order in which they were sent.
class IRequestDispatcher : public IMessageBus {
 public:
  // SendMessage (IMessageBus) first stamps the message with the own address as its source,
  // unless it has one, and with target; false once the handle has left the bus.

  // Whether messages that the inbox filter refuses wait in the inbox for a later filter
  // (true) or are dropped (false). Set it before the filter it goes with: waiting is in force
  // at once, dropping only from the next SetFilter on, so that a worker that meets a change of
  // state halfway never drops by the old filter what the new one takes. The getter gives the
  // flag set last.
  virtual bool GetIsPostponeFilter() const = 0;
  virtual void SetIsPostponeFilter(bool const& value) = 0;
  // The inbox filter: only messages whose codes it passes are handed to the object; with a
  // null filter nothing is, until a filter is set. Shared, not copied.
  virtual void SetFilter(IMessageFilter* filter) = 0;
  // Removes the own address from the bus; every later send returns false.
  virtual void Disconnect() = 0;
  // The own address; the text belongs to the handle.
  virtual char const* GetAddress() const = 0;
  // Sends a new message of code and generation without arguments, from the own address.
  // Messages of a higher priority are served first.
  virtual bool SendEvent(char const* target, unsigned int code, int generation, int priority) = 0;
};

// What a send handle can tell of the inboxes of its bus, for a sender that makes messages faster
// than their receiver takes them and would rather wait than let them pile up. The kernel's
// send handles have it; a module finds it by a cast of its own handle.
//
// Threading: any thread; the answer may be stale at once.
class CORVANTIS_SHARED_TYPE IInboxGauge {
 public:
  // How many messages wait in the inbox of the one receiver under target (not a broadcast
  // address) that it is still to take: 0 when no receiver is there, when its worker has ended,
  // and when what waits is nothing its filter takes, so that a sender that waits for the count
  // to fall never waits for a receiver that will not take more.
  virtual size_t GetWaitingCount(char const* target) = 0;

 protected:
  ~IInboxGauge() = default;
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
