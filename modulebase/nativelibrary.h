#pragma once

// The older module base, for modules that have no state machine: every incoming message is
// handed, by its code alone, to the compiled handler registered for that code, and the
// module's state is always "Idle". To the kernel it is the same object as SystemObject
// (modulebase/systemobject.h): it takes its own send handle, reports every message it has
// handled to "master" as StateChanged ("Idle" to "Idle", or "Idle" to "Stop" for the kernel
// message Stop, after which it leaves the bus and lets go of its links), and sends through
// the IProtocolEndPoint entries without any outgoing check.
//
// A module derives from it and registers its handlers:
//
//   class Machine : public NativeLibrary<Machine, ISystemObject, void (Machine::*)(IMessage*),
//                                        IProtocolEndPoint> {
//    public:
//     explicit Machine(IKernelApi* api) : NativeLibrary("Corvantis.Framework.Kernel.Hex", api) {}
//     void LoadHandlers() override { AddEventHandler("Idle", "Idle", Codes::Convert, &Machine::OnConvert); }
//    private:
//     void OnConvert(IMessage* request);
//   };
//
// The object's inbox accepts only the registered codes and Stop; a message of any other code
// is discarded, not postponed. An exception that a handler throws leaves ProcessMessage: the
// receiver thread reports it to the sender of the message as ModuleFailedOnEvent, and no
// StateChanged is sent for that message.
//
// Threading: the kernel calls ProcessMessage on the object's receiver thread; the object's
// mutex is held for the whole call, handler included. RaiseTimeOut (from the timers pool's
// thread) takes the same mutex. Handlers are registered in LoadHandlers, before the first
// message.

#include <map>
#include <string>

#include "kernel/api/ikernelapi.h"
#include "kernel/api/objectbase.h"
#include "kernel/core/mutex.h"
#include "kernel/messages/iprotocolendpoint.h"
#include "kernel/messages/kernelprotocol.h"
#include "kernel/messages/message.h"
#include "kernel/messages/messagefilter.h"
#include "kernel/messages/statechangedreport.h"
#include "kernel/objects/reportyield.h"
#include "kernel/unit/moduleimage.h"

namespace Corvantis::Framework::Kernel {

// The state names of the older module base's reports.
namespace NativeLibraryTexts {
inline constexpr char IdleState[] = "Idle";
inline constexpr char StopState[] = "Stop";
}  // namespace NativeLibraryTexts

// Machine: the module's class; I: ISystemObject or an interface over it; Handler: a member
// of Machine taking the message; EndPoint: IProtocolEndPoint.
template <class Machine, class I, class Handler, class EndPoint>
class NativeLibrary : public ObjectBase<I>, public EndPoint {
 public:
  NativeLibrary(char const* name, IKernelApi* api)
      : ObjectBase<I>(name), machineName(name), kernelApi(api), stateChangedReport(name) {
    inboxFilter.Attach(new MessageFilter());
    inboxFilter->Add(static_cast<int>(Protocol::G1::Codes::Stop));
  }

  ~NativeLibrary() override {
    kernelApi.Release();
    handlers.clear();
    inboxFilter.Release();
  }

  // Hands the message to the handler of its code and reports it to "master"; Stop ends the
  // object. True once stopped: the object has then let go of every link it held. What a
  // handler throws passes to the caller.
  bool ProcessMessage(IMessage* message) override CORVANTIS_EXCLUDES(machineMutex) {
    MutexLock guard(machineMutex);
    if (!isStopped && message) {
      unsigned int const code = message->GetKind();
      if (code == static_cast<unsigned int>(Protocol::G1::Codes::Stop)) {
        RegisterTransition(NativeLibraryTexts::IdleState, NativeLibraryTexts::StopState, code);
        OnMachineStopped();
      } else {
        FindAndCallHandler(code, message);
        RegisterTransition(NativeLibraryTexts::IdleState, NativeLibraryTexts::IdleState, code);
      }
    }
    if (!isStopped) return false;
    this->ReleaseRD();
    kernelApi.Release();
    this->CleanUpIntercepted();
    this->CleanUpMqControllers();
    return true;
  }

  bool IsGenerationSupported(int generation) override {
    return ModuleImage::SupportsGeneration(kernelApi, machineName.c_str(), generation);
  }

  bool IsProtocolSupported(char const* protocol, int generation) override {
    return ModuleImage::SupportsProtocol(kernelApi, machineName.c_str(), protocol, generation);
  }

  // Called from the timers pool's thread. Nothing in this base arms a time-out: only a state
  // machine that the module starts with the object as its context can, and the pool then
  // enters the object until that machine is gone (kernel/api/istatemachine.h), which the
  // module lets go outside ProcessMessage. A stopped object has nothing left to do.
  void RaiseTimeOut() override CORVANTIS_EXCLUDES(machineMutex) {
    MutexLock guard(machineMutex);
    if (isStopped || !this->GetRD()) return;
    SendEvent(this->GetUnicalId(), Protocol::G1::Codes::TimeOut, Protocol::G1::ProtocolGeneration, 0);
  }

  void SetOutboxFilter(IMessageFilter*, char const*, char const*) override {}

  // No machine calls it here; a caller gets the handler of the message's code, and what the
  // handler throws passes to the caller.
  void OnTransition(short, short, IMessage* message) override {
    currentEvent = message ? message->GetKind() : 0;
    FindAndCallHandler(currentEvent, message);
  }

  void OnMachineStarted() override {}

  // Runs inside ProcessMessage, on Stop.
  void OnMachineStopped() override CORVANTIS_REQUIRES(machineMutex) {
    isStopped = true;
    this->Disconnect();
  }

  // StateChanged to "master", after the thread has given up its CPU once where that costs no
  // time slice, as the state-machine base does (ReportYield).
  void RegisterTransition(char const* oldState, char const* newState, unsigned int code) override {
    reportYield();
    SmartPointer<IMessage> report;
    report.Attach(stateChangedReport.Make(oldState, newState, code));
    this->SendMessageRd(ModuleImage::MasterAddress, report);
  }

  int GetTimeOutOvveride() override { return -1; }

  // The first time the object gets its own send handle: the module registers its handlers,
  // OnMachineStarted runs, and the inbox is narrowed to the registered codes and Stop.
  void OnConnected() override {
    if (isConnected) return;
    LoadHandlers();
    isConnected = true;
    OnMachineStarted();
    this->SetFilter(false, inboxFilter);
  }

  // The module registers its compiled handlers here with AddEventHandler.
  virtual void LoadHandlers() {}

  // The source becomes the object's own address. 1 when handed on, else 0.
  int SendMessage(char const* target, IMessage* message) override {
    if (!target || !message) return 0;
    message->SetSourceId(this->GetUnicalId());
    return this->SendMessageRd(target, message) ? 1 : 0;
  }

  int SendEvent(char const* target, unsigned int code, int generation, int priority) override {
    if (!target) return 0;
    return this->SendEventRd(target, code, generation, priority) ? 1 : 0;
  }

  // Registers the handler of a message code; the state names are not used (modules pass
  // "Idle"). The first registration of a code stays.
  void AddEventHandler(char const*, char const*, unsigned int code, Handler handler) {
    handlers.emplace(static_cast<unsigned long long>(code), handler);
    inboxFilter->Add(static_cast<int>(code));
  }

  // Calls the handler registered under key; false when there is none.
  bool FindAndCallHandler(unsigned long long key, IMessage* message) {
    auto found = handlers.find(key);
    if (found == handlers.end()) return false;
    (static_cast<Machine*>(this)->*(found->second))(message);
    return true;
  }

  // The registry key at path, created when missing, with one reference for the caller.
  IRegistryKey* OpenKey(char const* path) { return ModuleImage::OpenKey(kernelApi, path); }

 protected:
  std::string const& GetMachineName() const { return machineName; }
  IKernelApi* GetKernelApi() const { return kernelApi; }

 private:
  std::string machineName;
  bool isConnected = false;
  bool isStopped CORVANTIS_GUARDED_BY(machineMutex) = false;
  std::map<unsigned long long, Handler> handlers;
  SmartPointer<IKernelApi> kernelApi;
  Mutex machineMutex;
  unsigned int currentEvent = 0;
  SmartPointer<IMessageFilter> inboxFilter;
  ReportYield reportYield;
  StateChangedReport stateChangedReport;
};

}  // namespace Corvantis::Framework::Kernel
