#pragma once

// The base of every module driven by a state machine: it binds the module to the machine
// that the registry holds under the module's name, runs the module's compiled handlers for
// the transitions the machine takes, checks what the module sends against the outgoing
// filter of the transition under way, and reports transitions and failures.
//
// Threading: the kernel delivers messages on the object's receiver thread, and the object runs
// each through its machine under its own mutex (machineMutex); the timers pool raises the
// time-out on its thread under the same mutex. The StateChanged report after each transition
// carries argument values built once per state name and code (StateChangedReport), and the inbox
// filters that a transition sets reach the send handle once the message is done
// (InboxFilterGate).

#include <atomic>
#include <cstdio>
#include <exception>
#include <map>
#include <string>

#include "kernel/api/ifactory.h"
#include "kernel/api/ikernelapi.h"
#include "kernel/api/istate.h"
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
#include "kernel/registry/registry.h"
#include "kernel/registry/registrykey.h"
#include "modulebase/inboxfiltergate.h"
#include "modulebase/moduleimage.h"
#include "modulebase/statechangedreport.h"

namespace Corvantis::Framework::Kernel {

// The texts of the module base's own reports.
namespace SystemObjectTexts {
inline constexpr char MasterAddress[] = "master";
inline constexpr char SelfAddress[] = "self";
inline constexpr char KernelExceptionKind[] = "KernelException";
inline constexpr char StdExceptionKind[] = "std::exception";
inline constexpr char UnknownKind[] = "Unknown";
inline constexpr char UnknownText[] = "Unhandled C++ exception on handle transition";
}  // namespace SystemObjectTexts

// Machine: the module's class; I: ISystemObject or an interface over it; Handler: a member
// of Machine taking the message; EndPoint: IProtocolEndPoint.
// The object lies on cache lines of its own: its fields change with every message, on its
// receiver thread, and an object of another thread next to it in the heap would otherwise share
// their lines.
template <class Machine, class I, class Handler, class EndPoint>
class alignas(CacheLineSize) SystemObject : public ObjectBase<I>, public EndPoint {
 public:
  SystemObject(char const* name, IKernelApi* api)
      : ObjectBase<I>(name), machineName(name), kernelApi(api), stateChangedReport(name) {}

  ~SystemObject() override {
    kernelApi.Release();
    outboxNewState.clear();
    outboxOldState.clear();
    outboxFilter.Release();
    handlers.clear();
    machineName.clear();
    stateMachine.Release();
  }

  // Runs one message through the machine under the object's mutex. True once the machine
  // has stopped: the object has then let go of every link it held.
  bool ProcessMessage(IMessage* message) override CORVANTIS_EXCLUDES(machineMutex) {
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
    inboxFilter.Forget();
    this->ReleaseRD();
    kernelApi.Release();
    outboxFilter.Release();
    this->CleanUpIntercepted();
    this->CleanUpMqControllers();
    stateMachine.Release();
    return true;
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

  // A transition without a declarative handler: the compiled handler for the exact code,
  // else for the code's protocol, else for every code. What it throws is reported to the
  // sender of the message and the transition completes.
  void OnTransition(short from, short to, IMessage* message) override {
    currentEvent = message ? message->GetKind() : 0;
    try {
      for (unsigned int code : {currentEvent, ProtocolOf(currentEvent), 0u})
        if (FindAndCallHandler(MakeTransitionKey(from, to, code), message)) break;
    } catch (KernelException const& failure) {
      ReportFailure(message, SystemObjectTexts::KernelExceptionKind, failure.what());
    } catch (std::exception const& failure) {
      ReportFailure(message, SystemObjectTexts::StdExceptionKind, failure.what());
    } catch (...) {
      ReportFailure(message, SystemObjectTexts::UnknownKind, SystemObjectTexts::UnknownText);
    }
  }

  void OnMachineStarted() override {}

  // The inbox filter the machine set last reaches the handle before the object leaves the bus.
  void OnMachineStopped() override {
    isStopped = true;
    inboxFilter.Release(this->GetRD());
    this->Disconnect();
    inboxFilter.Forget();
  }

  // StateChanged to "master", with the values of the names and the code built once.
  void RegisterTransition(char const* oldState, char const* newState, unsigned int code) override {
    SmartPointer<IMessage> report;
    report.Attach(stateChangedReport.Make(oldState, newState, code));
    this->SendMessageRd(SystemObjectTexts::MasterAddress, report);
  }

  int GetTimeOutOvveride() override { return timeOutOverride.exchange(-1); }

  // Loads the machine, lets the module register its handlers, then starts the machine.
  // Modules that override it call this one first.
  void OnConnected() override {
    // A new own handle holds none of the filters handed to the old one.
    inboxFilter.Forget();
    if (isConnected) return;
    if (!kernelApi) throw NullReferenceException("kernelApi");
    stateMachine.Attach(kernelApi->LoadStateMachine(machineName.c_str()));
    if (!stateMachine) throw KernelException("Машина состояний %s не загружена", machineName.c_str());
    LoadHandlers();
    stateMachine->Start(this);
    isConnected = true;
  }

  // The module registers its compiled handlers here with AddEventHandler.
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

  // Registers a compiled handler for the transition between two states of the machine on
  // code (a full code, a protocol's default code or 0). The first registration of a key
  // stays.
  void AddEventHandler(char const* fromState, char const* toState, unsigned int code, Handler handler) {
    if (!stateMachine) throw NullReferenceException("stateMachine");
    SmartPointer<IState> from;
    from.Attach(stateMachine->GetState(fromState));
    SmartPointer<IState> to;
    to.Attach(stateMachine->GetState(toState));
    if (!from || !to) throw NullReferenceException(from ? "toState" : "fromState");
    handlers.emplace(MakeTransitionKey(from->GetStateId(), to->GetStateId(), code), handler);
  }

  bool FindAndCallHandler(unsigned long long key, IMessage* message) {
    auto found = handlers.find(key);
    if (found == handlers.end()) return false;
    (static_cast<Machine*>(this)->*(found->second))(message);
    return true;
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

  static bool CheckGeneration(int generation, IVariant* value) {
    return ModuleImage::CheckGeneration(generation, value);
  }

  // The registry key at path, created when missing, with one reference for the caller.
  IRegistryKey* OpenKey(char const* path) {
    SmartPointer<IRegistry> registry;
    registry.Attach(GetRegistry());
    if (!registry) throw NullReferenceException("registry");
    return registry->Open(path, true);
  }

  IRegistry* GetRegistry() {
    if (!kernelApi) throw NullReferenceException("kernelApi");
    return kernelApi->GetRegistry();
  }

  std::string GetSystemRoot() {
    if (!kernelApi) throw NullReferenceException("kernelApi");
    SmartPointer<IFactory> factory;
    factory.Attach(kernelApi->GetStandardFactory());
    if (!factory) throw NullReferenceException("factory");
    char const* root = factory->GetSystemRoot();
    return root ? root : "";
  }

  IEnumeration<IRegistryHive*>* ParseTreeText(char const* text) {
    if (!kernelApi) throw NullReferenceException("kernelApi");
    return kernelApi->ParseTreeText(text);
  }
  IEnumeration<IRegistryHive*>* LoadTreeTextFile(char const* path) {
    if (!kernelApi) throw NullReferenceException("kernelApi");
    return kernelApi->LoadTreeTextFile(path);
  }
  void LoadTreeTextDataSource(char const* path) {
    if (!kernelApi) throw NullReferenceException("kernelApi");
    kernelApi->LoadTreeTextDataSource(path);
  }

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

  // Into the bus this object owns, where it is "master", or out of it: "master" and "self"
  // leave through the own send handle, ":address" goes to that address of the object's own
  // bus, anything else enters the child bus with "master" as its source. A refused message
  // counts as handled: 1.
  int SendMessageToControlledBus(char const* target, IMessage* message) {
    if (!target || !message) return 0;
    if (!CheckOutgoingMessage(message)) return 1;
    int routed = 0;
    if (RouteOutward(target, message, routed)) return routed;
    message->SetSourceId(SystemObjectTexts::MasterAddress);
    return this->SendMessageMq(target, message) ? 1 : 0;
  }

  // The same in the name of source: "self" or an address this object intercepts; 0 and
  // nothing sent for any other source.
  int SendMessageToControlledBus(char const* target, char const* source, IMessage* message) {
    if (!target || !source || !message) return 0;
    std::string const from =
        std::string(source) == SystemObjectTexts::SelfAddress ? this->GetUnicalId() : std::string(source);
    if (std::string(source) != SystemObjectTexts::SelfAddress && !this->IsIntercepted(source)) return 0;
    if (!CheckOutgoingMessage(message)) return 1;
    message->SetSourceId(from.c_str());
    int routed = 0;
    if (RouteOutward(target, message, routed)) return routed;
    return this->SendMessageMq(target, message) ? 1 : 0;
  }

 protected:
  using RegistryKeyPointer = SmartPointer<IRegistryKey>;

  IStateMachine* GetStateMachine() const { return stateMachine; }
  std::string const& GetMachineName() const { return machineName; }
  IKernelApi* GetKernelApi() const { return kernelApi; }

 private:
  // The code first: an inclusive filter that passes 0 passes every code, so an allowed message
  // is mostly settled by one look.
  bool Allowed(unsigned int code) {
    return outboxFilter->Check(static_cast<int>(code)) || outboxFilter->Check(0);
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
    this->SendMessageRd(SystemObjectTexts::MasterAddress, report.MessageWrapper::GetMessage());
  }

  void ReportFailure(IMessage* failed, char const* kind, char const* text) {
    if (!failed) return;
    SmartPointer<IMessage> report;
    report.Attach(MakeModuleFailedOnEvent(currentEvent, kind, text ? text : ""));
    // To the sender; a message without one is reported to every object of the bus, "master"
    // among them, as the receiver thread reports a failure that leaves ProcessMessage.
    this->SendMessageRd(failed->GetSourceId(), report);
  }

  // "master", "self" and ":address" go through the own send handle; false for the rest.
  bool RouteOutward(char const* target, IMessage* message, int& routed) {
    std::string const to = target;
    if (to == SystemObjectTexts::MasterAddress)
      routed = this->SendMessageRd(SystemObjectTexts::MasterAddress, message) ? 1 : 0;
    else if (to == SystemObjectTexts::SelfAddress)
      routed = this->SendMessageRd(this->GetUnicalId(), message) ? 1 : 0;
    else if (!to.empty() && to[0] == ':')
      routed = this->SendMessageRd(to.c_str() + 1, message) ? 1 : 0;
    else
      return false;
    return true;
  }

  SmartPointer<IStateMachine> stateMachine;
  std::string machineName;
  bool isConnected = false;
  bool isStopped = false;
  std::map<unsigned long long, Handler> handlers;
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
  StateChangedReport stateChangedReport;
};

}  // namespace Corvantis::Framework::Kernel
