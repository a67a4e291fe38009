#pragma once

// The send handle that the dispatcher gives every connected object.
//
// Threading: any thread may send; the send lock serialises the sends of one handle and is
// held for the whole bus call, so one sender's messages arrive in order. The filter has a
// small lock of its own, so that the object's state changes never wait for a send under
// way. A handle bound to a bus's dispatcher remembers the receivers of its last two targets
// (AddressCache) and reaches them without a look-up while the bus's addresses stay as they
// were. Every send writes the handle's lock, so the handle lies on cache lines of its own.

#include <atomic>
#include <string>
#include <vector>

#include "kernel/api/irequestdispatcher.h"
#include "kernel/core/exportable.h"
#include "kernel/core/mutex.h"
#include "kernel/core/prefetch.h"
#include "kernel/messages/messagefilter.h"
#include "kernel/runtime/dispatcher.h"

namespace Corvantis::Framework::Kernel {

// Told after every SetFilter, so that a receiver thread waiting for a filter wakes up.
class IFilterChangeListener {
 public:
  virtual void OnFilterChanged() = 0;

 protected:
  ~IFilterChangeListener() = default;
};

class alignas(CacheLineSize) RequestDispatcher : public Exportable<IRequestDispatcherCore> {
 public:
  RequestDispatcher() = default;
  ~RequestDispatcher() override;

  // Stamps the source (when empty) and the target, then hands the message to the bus. The
  // handle's lock is held for the whole bus call, so one sender's messages arrive in order.
  bool SendMessage(char const* target, IMessage* message) override;
  bool GetIsPostponeFilter() const override;
  void SetIsPostponeFilter(bool const& value) override;
  void SetFilter(IMessageFilter* filter) override;
  // Removes the own address from the bus; every later send returns false.
  void Disconnect() override;
  char const* GetAddress() const override;
  bool SendEvent(char const* target, unsigned int code, int generation, int priority) override;
  IMessageFilter* GetFilter() override;
  void InitDispatcher(char const* address, IMessageBus* bus) override;
  void Reset() override;
  bool IsValid() const override;

  void AddFilterListener(IFilterChangeListener* listener);
  // Once this returns, the listener is not being called and will not be.
  void RemoveFilterListener(IFilterChangeListener* listener);

 private:
  // Sends through the remembered receiver when the bus is a dispatcher.
  bool Route(char const* target, IMessage* message) CORVANTIS_REQUIRES(lock);
  // Route for a message whose one reference the caller hands over.
  bool RouteOwned(char const* target, IMessage* message) CORVANTIS_REQUIRES(lock);
  // The remembered receiver to try for target.
  AddressCache& CacheFor(char const* target) CORVANTIS_REQUIRES(lock);
  void AddCaches() CORVANTIS_REQUIRES(lock);
  void RemoveCaches() CORVANTIS_REQUIRES(lock);

  Mutex filterLock;  // never held with lock
  SmartPointer<IMessageFilter> filter CORVANTIS_GUARDED_BY(filterLock);
  std::string address;  // set by InitDispatcher, before the handle is shared
  SmartPointer<IMessageBus> bus CORVANTIS_GUARDED_BY(lock);
  Dispatcher* routes CORVANTIS_GUARDED_BY(lock) = nullptr;  // bus, when it is a dispatcher
  // The receivers of the last two targets: an object that reports to "master" after each of
  // its sends alternates between two.
  AddressCache caches[2] CORVANTIS_GUARDED_BY(lock);
  int older CORVANTIS_GUARDED_BY(lock) = 0;  // the entry a third target replaces
  Mutex lock;
  std::atomic<bool> valid{false};
  std::atomic<bool> postpone{false};
  Mutex listenerLock;  // never held together with lock
  std::vector<IFilterChangeListener*> listeners CORVANTIS_GUARDED_BY(listenerLock);
};

}  // namespace Corvantis::Framework::Kernel
