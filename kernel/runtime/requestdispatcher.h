#pragma once

// The send handle that the dispatcher gives every connected object, and the holder of the
// object's inbox filter with its postpone flag (InboxFilter, kernel/inbox/inboxfilter.h): one
// value, which the object's worker reads whole and which wakes the worker at every new filter.
//
// Threading: any thread may send; the send lock serialises the sends of one handle and is
// held for the whole bus call, so one sender's messages arrive in order. The inbox filter has
// small locks of its own, so that the object's state changes never wait for a send under
// way. A handle bound to a bus's dispatcher remembers the receivers of its last two targets
// (AddressCache) and reaches them without a look-up while the bus's addresses stay as they
// were. Every send writes the handle's lock, so the handle lies on cache lines of its own.
// The handle also gauges the inboxes of its bus (IInboxGauge), under the same lock.

#include <atomic>
#include <string>

#include "kernel/api/irequestdispatcher.h"
#include "kernel/core/exportable.h"
#include "kernel/core/mutex.h"
#include "kernel/core/prefetch.h"
#include "kernel/inbox/inboxfilter.h"
#include "kernel/messages/messagefilter.h"
#include "kernel/runtime/dispatcher.h"

namespace Corvantis::Framework::Kernel {

class alignas(CacheLineSize) RequestDispatcher : public Exportable<IRequestDispatcherCore>,
                                                 public IInboxGauge {
 public:
  RequestDispatcher() = default;
  ~RequestDispatcher() override;

  // Stamps the source (when empty) and the target, then hands the message to the bus. The
  // handle's lock is held for the whole bus call, so one sender's messages arrive in order.
  bool SendMessage(char const* target, IMessage* message) override;
  bool GetIsPostponeFilter() const override;
  void SetIsPostponeFilter(bool const& value) override;
  // Clears the validity flag, also when the filter is the one held; a filter that is held
  // already, with the flag in force, changes nothing else.
  void SetFilter(IMessageFilter* filter) override;
  // Removes the own address from the bus; every later send returns false.
  void Disconnect() override;
  char const* GetAddress() const override;
  bool SendEvent(char const* target, unsigned int code, int generation, int priority) override;
  IMessageFilter* GetFilter() override;
  void InitDispatcher(char const* address, IMessageBus* bus) override;
  void Reset() override;
  bool IsValid() const override;

  // 0 too for a handle on a bus that is no dispatcher, or that has left its bus.
  size_t GetWaitingCount(char const* target) override;

  // The inbox filter and its postpone flag, for the object's worker to read and watch.
  InboxFilter& GetInboxFilter() { return inboxFilter; }

 private:
  // Sends through the remembered receiver when the bus is a dispatcher.
  bool Route(char const* target, IMessage* message) CORVANTIS_REQUIRES(lock);
  // Route for a message whose one reference the caller hands over.
  bool RouteOwned(char const* target, IMessage* message) CORVANTIS_REQUIRES(lock);
  // The remembered receiver to try for target.
  AddressCache& CacheFor(char const* target) CORVANTIS_REQUIRES(lock);
  void AddCaches() CORVANTIS_REQUIRES(lock);
  void RemoveCaches() CORVANTIS_REQUIRES(lock);

  InboxFilter inboxFilter;  // its locks are never held with lock
  std::string address;      // set by InitDispatcher, before the handle is shared
  SmartPointer<IMessageBus> bus CORVANTIS_GUARDED_BY(lock);
  Dispatcher* routes CORVANTIS_GUARDED_BY(lock) = nullptr;  // bus, when it is a dispatcher
  // The receivers of the last two targets: an object that reports to "master" after each of
  // its sends alternates between two.
  AddressCache caches[2] CORVANTIS_GUARDED_BY(lock);
  int older CORVANTIS_GUARDED_BY(lock) = 0;  // the entry a third target replaces
  Mutex lock;
  std::atomic<bool> valid{false};
};

}  // namespace Corvantis::Framework::Kernel
