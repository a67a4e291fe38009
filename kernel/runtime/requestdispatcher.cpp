/*
 * Carries one object's sends to its bus and keeps the two remembered receivers registered with
 * that bus. SendMessage and SendEvent take the lock, return false without a bus, and otherwise go
 * through Route or RouteOwned, which use a remembered receiver when the bus is a Dispatcher and a
 * plain bus call when it is not. InitDispatcher sets bus and routes together and Disconnect clears
 * both, so routes is null or points to the object that bus keeps alive.
 */
#include "kernel/runtime/requestdispatcher.h"

#include <cstring>

#include "kernel/messages/message.h"
#include "kernel/runtime/reciverthread.h"

namespace Corvantis::Framework::Kernel {

RequestDispatcher::~RequestDispatcher() {
  // The dispatcher holds pointers to these member entries, so they are taken off it while the bus
  // reference still keeps it alive.
  RemoveCaches();
  bus.Release();
}

AddressCache& RequestDispatcher::CacheFor(char const* target) {
  // The entry used last first: a handle that keeps one target compares once.
  int const recent = 1 - older;
  // A miss returns the older entry whether or not it holds the target. With older 0, target A
  // takes entry 0, B takes entry 1, and the next A finds entry 0 again.
  int const entry = caches[recent].target == target ? recent : older;
  older = 1 - entry;
  return caches[entry];
}

bool RequestDispatcher::Route(char const* target, IMessage* message) {
  if (!routes) return bus->SendMessage(target, message);
  return routes->SendMessage(target, message, CacheFor(target));
}

bool RequestDispatcher::RouteOwned(char const* target, IMessage* message) {
  if (!routes) {
    // Takes over the handed reference, so it is released when the bus call returns, whatever the
    // result.
    SmartPointer<IMessage> owned;
    owned.Attach(message);
    return bus->SendMessage(target, message);
  }
  return routes->HandOver(target, message, CacheFor(target));
}

void RequestDispatcher::AddCaches() {
  if (!routes) return;
  for (AddressCache& cache : caches) routes->AddCache(&cache);
}

void RequestDispatcher::RemoveCaches() {
  if (!routes) return;
  for (AddressCache& cache : caches) routes->RemoveCache(&cache);
}

bool RequestDispatcher::SendMessage(char const* target, IMessage* message) {
  MutexLock guard(lock);
  if (!bus) return false;
  if (message) {
    // A message that was already delivered is read by other threads: write only what changes.
    if (*message->GetSourceId() == '\0' && !address.empty()) message->SetSourceId(address.c_str());
    if (std::strcmp(message->GetTargetId(), target) != 0) message->SetTargetId(target);
  }
  return Route(target, message);
}

bool RequestDispatcher::SendEvent(char const* target, unsigned int code, int generation, int priority) {
  MutexLock guard(lock);
  if (!bus) return false;
  SmartPointer<IMessage> message;
  message.Attach(new Message(static_cast<int>(code), generation, priority, address.c_str(), target));
  // The new message's only reference goes with it: the inbox keeps it as its own.
  return RouteOwned(target, message.Detach());
}

size_t RequestDispatcher::GetWaitingCount(char const* target) {
  SmartPointer<IReciverThread> thread;
  {
    MutexLock guard(lock);
    if (!routes) return 0;
    // The reference outlives the lock, so the inbox can be counted below without holding up sends.
    thread.Attach(routes->QueryReciver(target));
  }
  auto* const inbox = dynamic_cast<ReciverThread*>(static_cast<IReciverThread*>(thread));
  if (!inbox || inbox->IsSettled()) return 0;
  return inbox->GetQueuedCount();
}

void RequestDispatcher::Disconnect() {
  SmartPointer<IMessageBus> leaving;
  {
    MutexLock guard(lock);
    if (!bus) return;
    bus->SendMessage(address.c_str(), nullptr);
    // The reference moves to a variable outside the locked block, so the bus is released only
    // after the lock is free and routes stays usable for RemoveCaches.
    leaving.Swap(bus);
    RemoveCaches();
    routes = nullptr;
  }
  inboxFilter.Drop();
}

void RequestDispatcher::SetFilter(IMessageFilter* newFilter) {
  valid.store(false);
  inboxFilter.SetFilter(newFilter);
}

IMessageFilter* RequestDispatcher::GetFilter() {
  return inboxFilter.GetFilter();
}

bool RequestDispatcher::GetIsPostponeFilter() const {
  return inboxFilter.GetPostpone();
}

void RequestDispatcher::SetIsPostponeFilter(bool const& value) {
  inboxFilter.SetPostpone(value);
}

char const* RequestDispatcher::GetAddress() const {
  return address.c_str();
}

void RequestDispatcher::InitDispatcher(char const* newAddress, IMessageBus* newBus) {
  // The handle is not shared yet, so the lock is free: taken to keep the routes' contract.
  MutexLock guard(lock);
  // Must come before bus is replaced: that may free the old dispatcher, to which routes still
  // points.
  RemoveCaches();
  address = newAddress;
  bus = newBus;
  for (AddressCache& cache : caches) cache.version = 0;
  routes = dynamic_cast<Dispatcher*>(newBus);
  AddCaches();
}

void RequestDispatcher::Reset() {
  valid.store(true);
}

bool RequestDispatcher::IsValid() const {
  return valid.load();
}

}  // namespace Corvantis::Framework::Kernel
