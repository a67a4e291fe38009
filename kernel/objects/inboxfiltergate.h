#pragma once

// Hands the inbox filters that a state machine sets on its module to the module's own send
// handle. A transition sets two: it shuts the inbox while it runs (true, null) and then opens
// it with the filter of the state it enters. The module's receiver thread reads the filter
// only between two messages, so while it runs one message through the machine the gate only
// remembers what is set (Hold) and hands the handle the last of it once the message is done
// (Release): the worker sees exactly the filter it would have seen. A handle that holds that
// filter and postpone flag already changes nothing (kernel/inbox/inboxfilter.h), so a state
// that comes back to itself costs the bus nothing.
//
// Threading: the module calls it under its own mutex (while it processes a message, or while
// its machine starts), never from two threads at once. Outside Hold and Release every Set is
// handed on at once, flag before filter; the handle brings the two into force as one change
// with the filter, so a worker that a state set from another thread meets halfway works by
// the old state or the new one, never by the old filter with the new flag.

#include "kernel/api/irequestdispatcher.h"
#include "kernel/core/exceptions.h"
#include "kernel/core/exportable.h"
#include "kernel/messages/imessagefilter.h"

namespace Corvantis::Framework::Kernel {

class InboxFilterGate {
 public:
  // Remembers from now on instead of handing on.
  void Hold() { holding = true; }

  // Stops remembering and hands the handle the last filter remembered. Without a handle what
  // was remembered is dropped. What the handle throws passes on; the gate is then no longer
  // holding.
  void Release(IRequestDispatcher* handle) {
    holding = false;
    if (!pending) return;
    pending = false;
    SmartPointer<IMessageFilter> filter;
    filter.Swap(pendingFilter);
    if (handle) HandOn(handle, pendingPostpone, filter);
  }

  // The state machine's SetFilter. Throws NullReferenceException without a handle.
  void Set(IRequestDispatcher* handle, bool postpone, IMessageFilter* filter) {
    if (!handle) throw NullReferenceException("handle");
    if (!holding) {
      HandOn(handle, postpone, filter);
      return;
    }
    pending = true;
    pendingPostpone = postpone;
    pendingFilter = filter;
  }

 private:
  // The flag before the filter, which it goes with.
  static void HandOn(IRequestDispatcher* handle, bool postpone, IMessageFilter* filter) {
    handle->SetIsPostponeFilter(postpone);
    handle->SetFilter(filter);
  }

  bool holding = false;
  bool pending = false;
  bool pendingPostpone = false;
  SmartPointer<IMessageFilter> pendingFilter;
};

}  // namespace Corvantis::Framework::Kernel
