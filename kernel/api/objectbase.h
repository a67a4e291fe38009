#pragma once

// Bus objects: what a message bus connects, gives an address and feeds from an inbox, and
// the base that keeps their bookkeeping.

#include <cstring>
#include <map>
#include <string>

#include "kernel/api/imqcontroller.h"
#include "kernel/api/irequestdispatcher.h"
#include "kernel/core/exceptions.h"
#include "kernel/core/exportable.h"
#include "kernel/core/mutex.h"
#include "kernel/core/visibility.h"

namespace Corvantis::Framework::Kernel {

class IMessage;
class IMessageFilter;

class CORVANTIS_SHARED_TYPE IObject : public IExportable {
 public:
  virtual char const* GetType() const = 0;
  virtual char const* GetUnicalId() const = 0;
  // Handles one message on the object's receiver thread; true when the object has finished.
  virtual bool ProcessMessage(IMessage* message) = 0;
};

class CORVANTIS_SHARED_TYPE ICoreObject : public IObject {
 public:
  // For the object's own address the dispatcher becomes its own send handle; for any other
  // address it is kept as the handle the object is given for that address.
  virtual void SetRequestDispatcher(char const* address, IRequestDispatcher* dispatcher) = 0;
  virtual void SetMqController(char const* address, IMqController* controller) = 0;
  virtual void SetUnicalId(char const* address) = 0;
  // The own send handle with one reference for the caller, or null.
  virtual IRequestDispatcher* GetRequestDispatcher() = 0;
  virtual bool IsGenerationSupported(int generation) = 0;
  virtual bool IsProtocolSupported(char const* protocol, int generation) = 0;
  // The previous platform-API object for that id with one reference for the caller, or null.
  virtual IExportable* SetPlatformApiEndpoint(char const* apiId, IExportable* api) = 0;
};

// An object that its bus must tell when it has let go of it: one that something of its own
// holds while it is on the bus (a state machine holds its owner as its context, and the owner
// its machine), and that would otherwise outlive the bus. The kernel finds it by a cast of
// the object it connects.
//
// Threading: the object's receiver thread calls OnLeftBus once, when it hands the object
// nothing more: at the end of its worker once it was stopped (disconnected, cleared, the bus
// stopped, or let go past a stop's deadline and come back out of the object), on that worker
// with no kernel lock held; or, for a thread whose worker never ran or had already ended,
// from the thread's destructor. A timer may still be raising into the object meanwhile.
class CORVANTIS_SHARED_TYPE IDepartingObject {
 public:
  // The object has left its bus: it lets go of what holds it, so that the last release of
  // the object frees it. What it throws is dropped.
  virtual void OnLeftBus() = 0;

 protected:
  ~IDepartingObject() = default;
};

// How a state machine calls back the object that owns it (the module base, SystemObject,
// implements it for every module).
//
// Threading: every call but RaiseTimeOut comes from the owner's own state machine on the
// owner's receiver thread, inside the owner's ProcessMessage (or inside its OnConnected,
// where the machine starts), so the owner needs no lock for them. Filters passed in are
// shared: the owner keeps a reference, not a copy.
class CORVANTIS_SHARED_TYPE IStateMachineContext : public ICoreObject {
 public:
  // The time-out of the current state has run out. Called on the timers pool's thread at
  // any time, with none of the pool's locks held; what it throws is dropped. The owner
  // usually sends itself the kernel event TimeOut under its own mutex and returns, doing
  // nothing once its machine has stopped. The pool holds no reference to the owner: a state
  // removes its timer when it stops or is destroyed, and an owner must outlive a
  // RaiseTimeOut already under way.
  virtual void RaiseTimeOut() = 0;
  // The inbox filter of the state being entered: only messages whose codes filter passes are
  // handed to the owner; with postpone the others wait in the inbox for a later filter,
  // without it they are dropped. A null filter holds the inbox shut; the machine sets
  // (true, null) while a transition runs. An owner sets the flag before the filter, which the
  // flag goes with (IRequestDispatcher), so that its receiver thread never drops a message by
  // the old filter with the new state's flag.
  virtual void SetFilter(bool postpone, IMessageFilter* filter) = 0;
  // What the owner may send while the transition from oldState to newState runs: the
  // transition's CanRaise filter, or null for no limit. Set to (null, state, "?") once the
  // transition has ended or failed. The names are for the owner's reports.
  virtual void SetOutboxFilter(IMessageFilter* filter, char const* oldState, char const* newState) = 0;
  // A transition on message from state id from to state id to that has no declarative
  // handler: the owner runs its compiled one. What it throws passes through the machine,
  // which then stays in from with the inbox open again, to the receiver thread, which
  // reports it (the module base catches and reports itself).
  virtual void OnTransition(short from, short to, IMessage* message) = 0;
  // The machine has started: it has entered its start state, if it has one, and set the
  // inbox filter of that state.
  virtual void OnMachineStarted() = 0;
  // The machine has stopped (a stop state was entered, or it was stopped) and no longer
  // holds the owner: the owner lets go of its links and leaves the bus.
  virtual void OnMachineStopped() = 0;
  // A completed transition to report, with the code of the message that took it. Waiting
  // states that a handler passes through while it awaits replies are folded into one report
  // from the state before them to the state after, with the code that began the wait.
  virtual void RegisterTransition(char const* from, char const* to, unsigned int code) = 0;
  // The time-out in milliseconds that the state being entered takes instead of its own,
  // reset to -1 by the call: -1 means none (the state's own applies); any other negative
  // value arms no timer.
  virtual int GetTimeOutOvveride() = 0;
};

class CORVANTIS_SHARED_TYPE ISystemObject : public IStateMachineContext {};

// The bookkeeping of a bus object: type, address, own send handle, the handles given for
// other addresses and the controller of the bus it owns. I is ICoreObject or ISystemObject.
// Only the handles for other addresses have a lock (interceptedLock), since the kernel files
// them from other threads; the rest has none: the bus sets it up before the object's receiver
// thread runs.
template <class I>
class ObjectBase : public Exportable<I> {
 public:
  explicit ObjectBase(char const* type) : type(type) {}

  ~ObjectBase() override {
    for (auto& entry : intercepted) entry.second->Release();
    intercepted.clear();
    mqController.Release();
    type.clear();
    address.clear();
    requestDispatcher.Release();
  }

  char const* GetType() const override { return type.c_str(); }
  char const* GetUnicalId() const override { return address.c_str(); }
  void SetUnicalId(char const* newAddress) override { address = newAddress; }

  void SetRequestDispatcher(char const* forAddress, IRequestDispatcher* dispatcher) override {
    if (std::strcmp(forAddress, address.c_str()) == 0) {
      requestDispatcher = dispatcher;
      OnConnected();
      return;
    }
    // The kernel files these on the thread that registers the interception, which need not
    // be the object's own.
    MutexLock guard(interceptedLock);
    if (!dispatcher || intercepted.count(forAddress)) return;
    dispatcher->AddRef();
    intercepted.emplace(forAddress, dispatcher);
  }

  IRequestDispatcher* GetRequestDispatcher() override { return requestDispatcher.Copy(); }

  void SetMqController(char const*, IMqController* controller) override { mqController = controller; }

  IExportable* SetPlatformApiEndpoint(char const*, IExportable*) override { return nullptr; }

  // Implements the state-machine context's SetFilter when I has it: the flag first, since it
  // goes with the filter set after it. Needs the own handle.
  void SetFilter(bool postpone, IMessageFilter* filter) {
    if (!requestDispatcher) throw NullReferenceException("p");
    requestDispatcher->SetIsPostponeFilter(postpone);
    requestDispatcher->SetFilter(filter);
  }

  // Called whenever the object is given its own send handle.
  virtual void OnConnected() {}

  // Without an own handle nothing is sent and there is nothing to leave.
  bool SendMessageRd(char const* target, IMessage* message) {
    return requestDispatcher && requestDispatcher->SendMessage(target, message);
  }
  bool SendEventRd(char const* target, unsigned int code, int generation, int priority) {
    return requestDispatcher && requestDispatcher->SendEvent(target, code, generation, priority);
  }
  void Disconnect() {
    if (requestDispatcher) requestDispatcher->Disconnect();
  }
  void ReleaseRD() { requestDispatcher.Release(); }

  // The own send handle without a reference, or null.
  IRequestDispatcher* GetRD() const { return requestDispatcher; }
  // Into the child bus this object owns; nothing without one.
  bool SendMessageMq(char const* target, IMessage* message) {
    return mqController && mqController->SendMessage(target, message);
  }
  bool IsIntercepted(char const* forAddress) const {
    MutexLock guard(interceptedLock);
    return intercepted.count(forAddress) != 0;
  }
  void CleanUpIntercepted() {
    std::map<std::string, IRequestDispatcher*, std::less<>> released;
    {
      MutexLock guard(interceptedLock);
      released.swap(intercepted);
    }
    for (auto& entry : released) entry.second->Release();
  }
  void CleanUpMqControllers() { mqController.Release(); }

 protected:
  // The handle the object was given for another address, without a new reference, or null.
  IRequestDispatcher* GetInterceptedDispatcher(char const* forAddress) const {
    MutexLock guard(interceptedLock);
    auto found = intercepted.find(forAddress);
    return found == intercepted.end() ? nullptr : found->second;
  }
  IMqController* GetOwnMqController() const { return mqController; }

  SmartPointer<IRequestDispatcher> requestDispatcher;
  SmartPointer<IMqController> mqController;
  // Handles for other addresses arrive from other threads.
  mutable Mutex interceptedLock;
  std::map<std::string, IRequestDispatcher*, std::less<>> intercepted CORVANTIS_GUARDED_BY(interceptedLock);
  std::string type;
  std::string address;
};

}  // namespace Corvantis::Framework::Kernel
