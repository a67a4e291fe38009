/*
 * Keeps the traffic rules by address and answers questions about one message at a time.
 * CompareAnswer asks for a spied copy first, then for a dispatch target, then for the source's
 * filter, so a message sent on is not checked against its source's filter. Null filters are not
 * stored, which lets the lookups call Check without a test.
 */
#include "modules/tester/trafficrules.h"

#include "kernel/messages/kernelprotocol.h"

namespace Corvantis::Framework::Kernel::Tester {

void TrafficRules::FilterSource(std::string const& address, SmartPointer<IMessageFilter> const& filter) {
  if (filter) sourceFilters[address] = filter;
}

void TrafficRules::Dispatch(std::string const& address, SmartPointer<IMessageFilter> const& filter) {
  if (filter) dispatchFilters[address] = filter;
}

SmartPointer<IMessage> TrafficRules::SpiedCopy(IMessage* message) const {
  if (!message ||
      message->GetKind() != static_cast<unsigned int>(Kernel::Protocol::G1::Codes::OverHearedMessage))
    return {};
  Kernel::Protocol::G1::OverHearedMessage overheard(message);
  SmartPointer<IMessage> copy;
  copy.Attach(overheard.GetMessage());
  if (!copy) return {};
  char const* target = copy->GetTargetId();
  char const* source = copy->GetSourceId();
  // A null id skips its set, since no std::string can be built from it.
  if ((target && spiedInput.count(target)) || (source && spiedOutput.count(source))) return copy;
  return {};
}

// The result points to a key inside the map: it stays valid when rules are added, but not after
// Clear.
std::string const* TrafficRules::DispatchTarget(unsigned int code) const {
  for (auto const& [address, filter] : dispatchFilters)
    if (filter->Check(static_cast<int>(code))) return &address;
  return nullptr;
}

bool TrafficRules::IsFilteredOut(IMessage* message) const {
  char const* source = message ? message->GetSourceId() : nullptr;
  if (!source) return false;
  auto const filtered = sourceFilters.find(source);
  return filtered != sourceFilters.end() && !filtered->second->Check(static_cast<int>(message->GetKind()));
}

void TrafficRules::Clear() {
  sourceFilters.clear();
  dispatchFilters.clear();
  spiedInput.clear();
  spiedOutput.clear();
}

}  // namespace Corvantis::Framework::Kernel::Tester
