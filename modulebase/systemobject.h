#pragma once

// The base of every module driven by a state machine: the kernel's state-machine object
// (kernel/objects/statemachineobject.h), which binds the module to the machine that the registry
// holds under the module's name, checks what it sends and reports its transitions, and on top
// of it the module's compiled handlers, run for the transitions the machine takes, the report of
// what they throw, and the services a module asks of the registry, the kernel and the bus it
// controls.
//
// Threading: as the state-machine object's: messages run through the machine on the object's
// receiver thread under its mutex, and so do the compiled handlers; the handler table is filled
// in LoadHandlers, before the machine starts, and only read afterwards.

#include <exception>
#include <map>
#include <string>

#include "kernel/api/ifactory.h"
#include "kernel/api/ikernelapi.h"
#include "kernel/api/istate.h"
#include "kernel/api/istatemachine.h"
#include "kernel/api/objectbase.h"
#include "kernel/core/exceptions.h"
#include "kernel/messages/iprotocolendpoint.h"
#include "kernel/messages/kernelprotocol.h"
#include "kernel/messages/message.h"
#include "kernel/messages/messagewrapper.h"
#include "kernel/objects/statemachineobject.h"
#include "kernel/registry/registry.h"
#include "kernel/registry/registrykey.h"
#include "kernel/unit/moduleimage.h"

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
template <class Machine, class I, class Handler, class EndPoint>
class SystemObject : public StateMachineObject<I, EndPoint> {
  using Base = StateMachineObject<I, EndPoint>;

 public:
  SystemObject(char const* name, IKernelApi* api) : Base(name, api) {}

  ~SystemObject() override { handlers.clear(); }

  // A transition without a declarative handler: the compiled handler for the exact code,
  // else for the code's protocol, else for every code. What it throws is reported to the
  // sender of the message and the transition completes.
  void OnTransition(short from, short to, IMessage* message) override {
    Base::OnTransition(from, to, message);
    unsigned int const currentEvent = this->GetCurrentEvent();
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

  // Registers a compiled handler for the transition between two states of the machine on
  // code (a full code, a protocol's default code or 0). The first registration of a key
  // stays.
  void AddEventHandler(char const* fromState, char const* toState, unsigned int code, Handler handler) {
    IStateMachine* const stateMachine = this->GetStateMachine();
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

  IRegistry* GetRegistry() { return Kernel()->GetRegistry(); }

  std::string GetSystemRoot() {
    SmartPointer<IFactory> factory;
    factory.Attach(Kernel()->GetStandardFactory());
    if (!factory) throw NullReferenceException("factory");
    char const* root = factory->GetSystemRoot();
    return root ? root : "";
  }

  IEnumeration<IRegistryHive*>* ParseTreeText(char const* text) { return Kernel()->ParseTreeText(text); }
  IEnumeration<IRegistryHive*>* LoadTreeTextFile(char const* path) {
    return Kernel()->LoadTreeTextFile(path);
  }
  void LoadTreeTextDataSource(char const* path) { Kernel()->LoadTreeTextDataSource(path); }

  // Into the bus this object owns, where it is "master", or out of it: "master" and "self"
  // leave through the own send handle, ":address" goes to that address of the object's own
  // bus, anything else enters the child bus with "master" as its source. A refused message
  // counts as handled: 1.
  int SendMessageToControlledBus(char const* target, IMessage* message) {
    if (!target || !message) return 0;
    if (!this->CheckOutgoingMessage(message)) return 1;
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
    if (!this->CheckOutgoingMessage(message)) return 1;
    message->SetSourceId(from.c_str());
    int routed = 0;
    if (RouteOutward(target, message, routed)) return routed;
    return this->SendMessageMq(target, message) ? 1 : 0;
  }

 protected:
  using RegistryKeyPointer = SmartPointer<IRegistryKey>;

 private:
  // The kernel interface; NullReferenceException once the object has let go of it.
  IKernelApi* Kernel() const {
    IKernelApi* const kernel = this->GetKernelApi();
    if (!kernel) throw NullReferenceException("kernelApi");
    return kernel;
  }

  void ReportFailure(IMessage* failed, char const* kind, char const* text) {
    if (!failed) return;
    SmartPointer<IMessage> report;
    report.Attach(MakeModuleFailedOnEvent(this->GetCurrentEvent(), kind, text ? text : ""));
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

  std::map<unsigned long long, Handler> handlers;
};

}  // namespace Corvantis::Framework::Kernel
