#pragma once

// What the traffic-control steps and the Modules section decide about a message that reaches
// a waiting step, before the step sees it:
//
//   - a copy of a spied module's traffic (Observe or ObserveOutput in the mode Spy) is passed
//     over: the observer sees it, the step does not;
//   - a message that a Dispatch filter selects is sent on to that Dispatch's address;
//   - a message whose source module has a filter (its Filter key or ChangeFilter) that
//     refuses it is passed over.
//
// Each address has at most one filter of each kind: the last one given counts, and a step
// that gives none leaves the one there.
//
// Threading: TrafficRules belongs to one tester and is used on its receiver thread only; it
// has no lock. The filters are the kernel's and may be shared with the bus.

#include <set>
#include <string>
#include <unordered_map>

#include "kernel/core/exportable.h"
#include "kernel/messages/message.h"
#include "kernel/messages/messagefilter.h"

namespace Corvantis::Framework::Kernel::Tester {

class TrafficRules {
 public:
  // The filter of the messages that the module at address sends to the tester.
  void FilterSource(std::string const& address, SmartPointer<IMessageFilter> const& filter);
  // Messages that filter selects go on to address.
  void Dispatch(std::string const& address, SmartPointer<IMessageFilter> const& filter);
  // Copies of what the module at address gets (Spy) or sends (SpyOnOutput) are passed over.
  void Spy(std::string const& address) { spiedInput.insert(address); }
  void SpyOnOutput(std::string const& address) { spiedOutput.insert(address); }

  // The message that an OverHearedMessage carries when it is a spied module's traffic; null
  // for any other message.
  SmartPointer<IMessage> SpiedCopy(IMessage* message) const;
  // The address to which a message of that code goes on, or null. Where several Dispatch
  // filters select it, which one wins is not defined.
  std::string const* DispatchTarget(unsigned int code) const;
  // Whether the filter of the message's source refuses it.
  bool IsFilteredOut(IMessage* message) const;

  void Clear();

 private:
  std::unordered_map<std::string, SmartPointer<IMessageFilter>> sourceFilters;
  std::unordered_map<std::string, SmartPointer<IMessageFilter>> dispatchFilters;
  std::set<std::string> spiedInput;
  std::set<std::string> spiedOutput;
};

}  // namespace Corvantis::Framework::Kernel::Tester
