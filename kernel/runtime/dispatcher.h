#pragma once

// The address book and router of one bus: the receiver thread under every address,
// delivery to one address or to all, and the observers of what an object sends.
//
// Threading: every member may be called from any thread, receiver threads included. Two
// small locks guard the address book and the observers; neither is held while a receiver
// thread is started or stopped, and messages are queued into receivers with only the
// observer lock held (observerLock before addressLock when both are). Look-ups share the
// address lock; every change of the address book takes it alone and raises the address
// version, against which the send handles check the receiver they remember (AddressCache).
// A receiver found under an address stays alive until Clear, and Clear waits until no send
// through a remembered receiver is under way before it releases the receivers. Broadcasts
// share one list of the receivers, made again only once the address book has changed; a
// small lock of its own guards it, never held with the others. A broadcast enters the message
// into every inbox first and then wakes the sleeping workers in a WakeRound, in which those
// already woken wake the others.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "kernel/api/irequestdispatcher.h"
#include "kernel/api/objectbase.h"
#include "kernel/core/exportable.h"
#include "kernel/core/mutex.h"
#include "kernel/core/threadannotations.h"
#include "kernel/messages/messagefilter.h"
#include "kernel/runtime/ireciverthread.h"

namespace Corvantis::Framework::Kernel {

class ReciverThread;

// What one send handle remembers of the receiver of its last target. Only its own handle
// uses it, under the handle's lock.
struct AddressCache {
  std::string target;
  IReciverThread* thread = nullptr;  // no reference: kept alive by the dispatcher until Clear
  ReciverThread* inbox = nullptr;    // thread, when it can take a sender's reference over
  uint64_t version = 0;              // the address version it was found at; 0 none
  // Raised while a send through the remembered receiver is under way; Clear waits for it.
  std::atomic<bool> sending{false};
};

class Dispatcher : public Exportable<IMessageBus> {
 public:
  Dispatcher() = default;
  ~Dispatcher() override;

  // Gives the object the address name and a new send handle bound to this dispatcher, with
  // one reference for the caller. The object's OnConnected runs here.
  IRequestDispatcherCore* InitRequestDispatcher(char const* name, ICoreObject* object);

  // Connects the object under name with a new running receiver thread. A name already held
  // is refused: false, and nothing is done to the object. Under "master" an object that
  // already has a send handle keeps it.
  bool Connect(char const* name, ICoreObject* object);
  // Enters a ready receiver thread under name, in place of the one there, if any. The
  // thread is not started here.
  void Connect(char const* name, IReciverThread* thread);

  bool Contains(char const* name);
  // The thread under name with one reference for the caller, or null.
  IReciverThread* QueryReciver(char const* name);

  // Observers first, then routing; a null message removes the address target.
  bool SendMessage(char const* target, IMessage* message) override;
  // Routing only: "" and every "*..." text but "*" itself reach every receiver, "*" every
  // receiver but the sender, any other text the one receiver under exactly that text.
  bool DoSendMessage(char const* target, IMessage* message);
  // SendMessage for a send handle that remembers its last receiver in cache, which must be
  // registered (AddCache) until it is removed (RemoveCache).
  bool SendMessage(char const* target, IMessage* message, AddressCache& cache);
  // As that SendMessage, for a message whose one reference the caller hands over: the
  // receiver keeps it, or it is released here, whatever the outcome.
  bool HandOver(char const* target, IMessage* message, AddressCache& cache);
  void AddCache(AddressCache* cache);
  void RemoveCache(AddressCache* cache);

  // Stops the thread under name, which tells its object that it has left the bus, and
  // removes the address.
  void Disconnect(char const* name);
  // Removes the address; its thread goes on (it is the caller's own when an object leaves).
  bool DoDisconnect(char const* name);

  void RegisterSendTrafficObserver(char const* observer, char const* observed);
  void RegisterSendTrafficObserver(char const* observer, char const* observed, IMessageFilter* filter);

  // Waits until every receiver thread connected here has handed its object all that its
  // inbox holds for it (or has no worker left to do so); true when they have by deadline.
  // Routing goes on meanwhile, so what the objects send while they work is delivered.
  bool WaitUntilSettled(std::chrono::steady_clock::time_point deadline);

  // Disables routing, drops every address, stops and releases every receiver thread in
  // connection order (each tells its object that it has left the bus, ReciverThread) and drops
  // the observers.
  void Clear();

  // The number of receiver threads connected here since the last Clear.
  size_t GetThreadCount();

 private:
  struct ObserverRecord {
    std::string observer;
    SmartPointer<IMessageFilter> filter;
  };
  struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
  };
  using AddressMap = std::unordered_map<std::string, IReciverThread*, TextHash, std::equal_to<>>;
  using ObserverMap = std::unordered_map<std::string, std::vector<ObserverRecord>, TextHash, std::equal_to<>>;

  // The receivers of a broadcast, as the address book held them at one version.
  struct BroadcastTargets {
    uint64_t version = 0;
    std::vector<SmartPointer<IReciverThread>> receivers;
    std::vector<ReciverThread*> inboxes;  // each receiver that is a ReciverThread, else null
  };

  bool SendThrough(char const* target, IMessage* message, AddressCache& cache, bool handOver);
  // The receivers under every address now, made again only when the address book changed.
  std::shared_ptr<BroadcastTargets const> CurrentTargets() CORVANTIS_EXCLUDES(broadcastLock, addressLock);
  void Broadcast(IMessage* message, char const* except);
  bool DeliverTo(char const* name, IMessage* message);
  // Hands a copy of message to each observer of its sender.
  void Announce(IMessage* message) CORVANTIS_REQUIRES(observerLock);

  // Marks a change of the address book; call with addressLock held alone.
  void Changed() CORVANTIS_REQUIRES(addressLock);
  // The receiver under name, without a reference, or null.
  IReciverThread* Find(char const* name) CORVANTIS_REQUIRES_SHARED(addressLock);

  Mutex observerLock CORVANTIS_ACQUIRED_BEFORE(addressLock);
  SharedMutex addressLock;
  // A null thread reserves a name while its object is being connected.
  AddressMap addresses CORVANTIS_GUARDED_BY(addressLock);
  // Raised at every change of addresses; read without the lock.
  std::atomic<uint64_t> addressVersion{1};
  Mutex cacheLock;
  std::vector<AddressCache*> caches CORVANTIS_GUARDED_BY(cacheLock);
  ObserverMap observers CORVANTIS_GUARDED_BY(observerLock);
  std::atomic<size_t> observerCount{0};
  // One reference each, in connection order.
  std::vector<IReciverThread*> threads CORVANTIS_GUARDED_BY(addressLock);
  std::atomic<bool> enabled{true};
  Mutex broadcastLock;
  std::shared_ptr<BroadcastTargets const> broadcastTargets CORVANTIS_GUARDED_BY(broadcastLock);
};

}  // namespace Corvantis::Framework::Kernel
