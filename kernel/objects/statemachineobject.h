#pragma once

// A bus object driven by the state machine that the registry holds under its type: the object's
// side of the machine's context. It loads and starts its machine when it is connected, runs each
// message it is handed through the machine under its own mutex, raises its time-out, hands the
// inbox filters that the machine sets to its send handle, checks what it sends against the
// outgoing filter of the transition under way, and reports every transition to "master". The
// kernel's built-in player is this object and no more; the module base SystemObject
// (modulebase/systemobject.h) builds on it with a module's compiled handlers and services.
//
// Threading: the kernel delivers messages on the object's receiver thread, and the object runs
// each through its machine under its own mutex (machineMutex); the timers pool raises the
// time-out on its thread under the same mutex. The object holds the only reference to its
// machine and lets it go outside the mutex, once the machine has stopped (or in the
// destructor): as IStateMachine says, the machine's going waits for a time-out being raised
// into the object, so the object is not freed while the pool is inside it. The StateChanged
// report after each transition carries argument values built once per state name and code
// (StateChangedReport), and the inbox filters that a transition sets reach the send handle
// once the message is done (InboxFilterGate).
//
// Lifetime: while the machine runs it holds the object as its context, and the object holds
// the machine, so the two keep each other alive. The machine's end breaks that (the object lets
// go of its links), and so does the object's leaving its bus with the machine still running
// (IDepartingObject, called by its receiver thread once that thread hands it nothing more):
// the machine is stopped then, which withdraws its state's time-out and lets go of the object,
// and the object lets go of its links as after the machine's own end, so that the last release
// frees it.

#include <atomic>
#include <cstdio>
#include <string>

#include "kernel/api/ikernelapi.h"
#include "kernel/api/istatemachine.h"
#include "kernel/api/objectbase.h"
#include "kernel/core/exceptions.h"
#include "kernel/core/mutex.h"
#include "kernel/core/prefetch.h"
#include "kernel/core/variant.h"
#include "kernel/messages/iprotocolendpoint.h"
#include "kernel/messages/kernelprotocol.h"
#include "kernel/messages/message.h"
#include "kernel/messages/messagefilter.h"
#include "kernel/messages/messagewrapper.h"
#include "kernel/messages/statechangedreport.h"
#include "kernel/objects/inboxfiltergate.h"
#include "kernel/objects/reportyield.h"
#include "kernel/unit/moduleimage.h"

namespace Corvantis::Framework::Kernel {

// I: ISystemObject or an interface over it; EndPoint: IProtocolEndPoint, the sending interface
// that protocol classes are bound to.
// The object lies on cache lines of its own: its fields change with every message, on its
// receiver thread, and an object of another thread next to it in the heap would otherwise share
// their lines.
template <class I, class EndPoint>
class alignas(CacheLineSize) StateMachineObject : public ObjectBase<I>,
                                                  public EndPoint,
                                                  public IDepartingObject {
 public:
  // name: the object's type, which names its state machine and every report.
  StateMachineObject(char const* name, IKernelApi* api)
      : ObjectBase<I>(name), machineName(name), kernelApi(api), stateChangedReport(name) {}

  // The machine goes first: its going waits for a time-out being raised into the object, which
  // still reads the fields below.
  ~StateMachineObject() override {
    stateMachine.Release();
    kernelApi.Release();
    outboxNewState.clear();
    outboxOldState.clear();
    outboxFilter.Release();
    machineName.clear();
  }

  // Runs one message through the machine under the object's mutex. True once the machine
  // has stopped: the object has then let go of every link it held, the machine last, after
  // the mutex, since the machine's going waits for a time-out being raised into the object,
  // which takes the mutex. Once that has returned, nothing enters the object from the timers
  // pool again.
  bool ProcessMessage(IMessage* message) override CORVANTIS_EXCLUDES(machineMutex) {
    SmartPointer<IStateMachine> ended;  // released after guard
    MutexLock guard(machineMutex);
    if (!isStopped && stateMachine) {
      inboxFilter.Hold();
      try {
        stateMachine->HandleEvent(message, this->GetRD());
      } catch (...) {
        // The machine has reopened the inbox before it let the failure out: hand that on.
        inboxFilter.Release(this->GetRD());
        throw;
      }
      inboxFilter.Release(this->GetRD());
    }
    if (!isStopped) return false;
    LetGoOfLinks(ended);
    return true;
  }

  // The receiver thread hands the object nothing more. A machine still running is stopped
  // here, as if it had reached an end state, but without asking the bus to remove the
  // address, which the object no longer holds; then the object lets go of its links, the
  // machine last, after the mutex, as ProcessMessage does.
  void OnLeftBus() override CORVANTIS_EXCLUDES(machineMutex) {
    SmartPointer<IStateMachine> ended;  // released after guard
    MutexLock guard(machineMutex);
    if (!isStopped && stateMachine) {
      offBus = true;
      try {
        stateMachine->Stop();
      } catch (...) {
        // What the machine's end throws must not keep the object alive: let go, and pass it on.
        isStopped = true;
        LetGoOfLinks(ended);
        throw;
      }
    }
    isStopped = true;
    LetGoOfLinks(ended);
  }

  bool IsGenerationSupported(int generation) override {
    return ModuleImage::SupportsGeneration(kernelApi, machineName.c_str(), generation);
  }

  bool IsProtocolSupported(char const* protocol, int generation) override {
    return ModuleImage::SupportsProtocol(kernelApi, machineName.c_str(), protocol, generation);
  }

  // Called from the timers pool's thread. An object whose machine has stopped has let go of
  // its send handle, and a time-out that was due just before has nothing left to do.
  void RaiseTimeOut() override CORVANTIS_EXCLUDES(machineMutex) {
    MutexLock guard(machineMutex);
    if (isStopped || !this->GetRD()) return;
    SendEvent(this->GetUnicalId(), Protocol::G1::Codes::TimeOut, Protocol::G1::ProtocolGeneration, 0);
  }

  // While a message runs through the machine only the last filter set reaches the send
  // handle, once the message is done; at any other time each one does at once.
  void SetFilter(bool postpone, IMessageFilter* filter) override {
    inboxFilter.Set(this->GetRD(), postpone, filter);
  }

  // The names serve only the report of a message that the filter refuses, so they are kept
  // only with a filter, and copied only when they change: a state that comes back to itself
  // copies nothing.
  void SetOutboxFilter(IMessageFilter* filter, char const* oldState, char const* newState) override {
    outboxFilter = filter;
    if (!filter) return;
    KeepName(outboxOldState, oldState);
    KeepName(outboxNewState, newState);
  }

  // A transition without a declarative handler: here only the code of its message is kept,
  // for the reports of what is sent meanwhile. A base that has compiled handlers runs them.
  void OnTransition(short, short, IMessage* message) override {
    currentEvent = message ? message->GetKind() : 0;
  }

  void OnMachineStarted() override {}

  // The inbox filter the machine set last reaches the handle before the object leaves the bus.
  // An object that has left its bus already has nothing to set or leave.
  void OnMachineStopped() override {
    isStopped = true;
    if (offBus) return;
    inboxFilter.Release(this->GetRD());
    this->Disconnect();
  }

  // StateChanged to "master", with the values of the names and the code built once, after the
  // thread has given up its CPU once where that costs no time slice (ReportYield).
  void RegisterTransition(char const* oldState, char const* newState, unsigned int code) override {
    reportYield();
    SmartPointer<IMessage> report;
    report.Attach(stateChangedReport.Make(oldState, newState, code));
    this->SendMessageRd(ModuleImage::MasterAddress, report);
  }

  int GetTimeOutOvveride() override { return timeOutOverride.exchange(-1); }

  // Loads the machine, lets the object register its handlers, then starts the machine.
  // Objects that override it call this one first.
  void OnConnected() override {
    if (isConnected) return;
    if (!kernelApi) throw NullReferenceException("kernelApi");
    stateMachine.Attach(kernelApi->LoadStateMachine(machineName.c_str()));
    if (!stateMachine) throw KernelException("Машина состояний %s не загружена", machineName.c_str());
    LoadHandlers();
    stateMachine->Start(this);
    isConnected = true;
  }

  // Called once, between the loading of the machine and its start: where a module registers
  // its compiled handlers.
  virtual void LoadHandlers() {}

  // Sends a built message unless the transition under way may not send it. The source
  // becomes the object's own address. 0 when refused (and reported) or not handed on.
  int SendMessage(char const* target, IMessage* message) override {
    // A null message would make the bus forget the target's address.
    if (!message || !target) return 0;
    if (!CheckOutgoingMessage(message)) return 0;
    message->SetSourceId(this->GetUnicalId());
    return this->SendMessageRd(target, message) ? 1 : 0;
  }

  int SendEvent(char const* target, unsigned int code, int generation, int priority) override {
    if (!target) return 0;
    if (!CheckOutgoingMessage(code, generation)) return 0;
    return this->SendEventRd(target, code, generation, priority) ? 1 : 0;
  }

  // True when the message may leave; otherwise it is reported to "master" as
  // UnexpectedBehaviour and false is returned.
  bool CheckOutgoingMessage(IMessage* message) {
    if (!outboxFilter || !message) return true;
    if (Allowed(message->GetKind())) return true;
    ReportUnexpected(message);
    return false;
  }

  bool CheckOutgoingMessage(unsigned int code, int generation) {
    if (!outboxFilter || Allowed(code)) return true;
    SmartPointer<IMessage> refused;
    refused.Attach(new Message(static_cast<int>(code), generation));
    ReportUnexpected(refused);
    return false;
  }

  // The next state that starts takes this time-out instead of its own, once.
  void OverrideTimeOut(int milliseconds) { timeOutOverride.store(milliseconds); }

  // A context variable of the machine, as T. A missing one is a fatal error of the caller.
  template <class T>
  T GetContextVariable(char const* name) {
    SmartPointer<IVariant> value;
    if (stateMachine) value.Attach(stateMachine->GetContextVariable(name));
    if (!value) {
      std::printf("[FATAL] Variable %s was not found\n", name);
      std::fflush(stdout);
      throw KernelException("Variable %s was not found", name);
    }
    return Variant::ConvertTo<T>(value);
  }

  template <class T>
  void SetContextVariable(char const* name, T const& value) {
    if (!stateMachine) throw NullReferenceException("stateMachine");
    SmartPointer<IVariant> held;
    held.Attach(new Variant(value));
    stateMachine->SetContextVariable(name, held);
  }

 protected:
  IStateMachine* GetStateMachine() const { return stateMachine; }
  std::string const& GetMachineName() const { return machineName; }
  IKernelApi* GetKernelApi() const { return kernelApi; }
  // The code of the message whose transition is under way.
  unsigned int GetCurrentEvent() const { return currentEvent; }

 private:
  // The code first: an inclusive filter that passes 0 passes every code, so an allowed message
  // is mostly settled by one look.
  bool Allowed(unsigned int code) {
    return outboxFilter->Check(static_cast<int>(code)) || outboxFilter->Check(0);
  }

  // Once the machine has stopped: every link goes, the machine into ended, for the caller to
  // release after the mutex.
  void LetGoOfLinks(SmartPointer<IStateMachine>& ended) CORVANTIS_REQUIRES(machineMutex) {
    this->ReleaseRD();
    kernelApi.Release();
    outboxFilter.Release();
    this->CleanUpIntercepted();
    this->CleanUpMqControllers();
    ended.Attach(stateMachine.Detach());
  }

  static void KeepName(std::string& kept, char const* name) {
    char const* const text = name ? name : "";
    if (kept != text) kept = text;
  }

  void ReportUnexpected(IMessage* refused) {
    Protocol::G1::UnexpectedBehaviour report;
    report.SetEvent(static_cast<int>(currentEvent));
    report.SetMachineName(machineName);
    report.SetMessage(refused);
    report.SetNewState(outboxNewState);
    report.SetOldState(outboxOldState);
    this->SendMessageRd(ModuleImage::MasterAddress, report.MessageWrapper::GetMessage());
  }

  SmartPointer<IStateMachine> stateMachine;
  std::string machineName;
  bool isConnected = false;
  bool isStopped = false;
  // The machine is being stopped because the object has left its bus.
  bool offBus = false;
  // Serialises the machine's work: ProcessMessage and RaiseTimeOut hold it, and the machine's
  // calls back into the object (SetOutboxFilter, OnTransition, OnMachineStopped ...) come
  // inside ProcessMessage. The machine also starts inside OnConnected, before the receiver
  // thread runs and without the mutex, so the fields it reaches carry no GUARDED_BY.
  Mutex machineMutex;
  std::atomic<int> timeOutOverride{-1};
  SmartPointer<IMessageFilter> outboxFilter;
  unsigned int currentEvent = 0;
  std::string outboxOldState;
  std::string outboxNewState;
  SmartPointer<IKernelApi> kernelApi;
  InboxFilterGate inboxFilter;
  ReportYield reportYield;
  StateChangedReport stateChangedReport;
};

}  // namespace Corvantis::Framework::Kernel
