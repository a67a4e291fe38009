#pragma once

// Objects driven by state machines on a real message bus, for conversation tests: each
// object's machine is loaded from a TreeText description, runs on the object's own
// receiver thread, and its transitions are written to a shared log. An object at "master"
// records the handler errors that the machines report.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "kernel/engine/statemachineloader.h"
#include "kernel/engine/timerspool.h"
#include "kernel/api/ifactory.h"
#include "kernel/messages/kernelprotocol.h"
#include "kernel/messages/message.h"
#include "kernel/messages/messagefilter.h"
#include "kernel/api/objectbase.h"
#include "kernel/runtime/messagebus.h"
#include "kernel/api/istatemachine.h"
#include "kernel/tests/busfakes.h"
#include "kernel/tests/engine_testing.h"
#include "kernel/core/variant.h"

namespace Corvantis::Framework::Kernel::ConversationTesting {

using Testing::BusLog;

inline std::string Hex(unsigned int code) {
  char text[16];
  std::snprintf(text, sizeof text, "%x", code);
  return text;
}

// What a state-machine-driven module does for its machine, cut down to what the engine
// calls: one message at a time under the object's mutex, time-outs sent to itself, and every
// reported transition logged as "<address> <from> -> <to> on <hex code>".
class MachineObject : public ObjectBase<ISystemObject> {
 public:
  MachineObject(char const* type, IStateMachine* machine, BusLog* log)
      : ObjectBase<ISystemObject>(type), machine(machine), log(log) {}
  // A time-out may still be firing into this object: withdraw it and wait for it first.
  ~MachineObject() override { g_Timers.RemoveTimerAndWait(this); }

  bool ProcessMessage(IMessage* message) override {
    std::lock_guard<std::mutex> guard(mutex);
    if (stopped || !machine) return true;
    machine->HandleEvent(message, requestDispatcher);
    return stopped;
  }
  void OnConnected() override {
    std::lock_guard<std::mutex> guard(mutex);
    if (machine && !machine->GetIsStarted() && !stopped) machine->Start(this);
  }
  // Breaks the machine's hold on its owner once the bus is gone.
  void Shutdown() {
    std::lock_guard<std::mutex> guard(mutex);
    if (machine && machine->GetIsStarted()) machine->Stop();
    machine.Release();
  }
  // The context variable's text, "none" when there is none.
  std::string ContextText(char const* name) {
    std::lock_guard<std::mutex> guard(mutex);
    if (!machine) return "none";
    SmartPointer<IVariant> value;
    value.Attach(machine->GetContextVariable(name));
    return value ? Variant::ConvertTo<std::string>(value) : "none";
  }

  void RaiseTimeOut() override {
    std::lock_guard<std::mutex> guard(mutex);
    if (stopped) return;
    SendEventRd(address.c_str(), Protocol::G1::Codes::TimeOut, 1, 0);
  }
  void SetFilter(bool postpone, IMessageFilter* filter) override {
    ObjectBase<ISystemObject>::SetFilter(postpone, filter);
  }
  void SetOutboxFilter(IMessageFilter*, char const*, char const*) override {}
  void OnTransition(short, short, IMessage*) override {}
  void OnMachineStarted() override {}
  void OnMachineStopped() override {
    stopped = true;
    log->Add(address + " stopped");
  }
  void RegisterTransition(char const* from, char const* to, unsigned int code) override {
    log->Add(address + " " + from + " -> " + to + " on " + Hex(code));
  }
  int GetTimeOutOvveride() override { return -1; }
  bool IsGenerationSupported(int) override { return true; }
  bool IsProtocolSupported(char const*, int) override { return true; }

 private:
  std::mutex mutex;
  SmartPointer<IStateMachine> machine;
  BusLog* log;
  bool stopped = false;
};

// Takes every message; logs handler errors as "master error <code>: <text>" and anything
// else as "master got <hex code> from <source>".
class MasterRecorder : public ObjectBase<ICoreObject> {
 public:
  explicit MasterRecorder(BusLog* log) : ObjectBase<ICoreObject>("Test.Master"), log(log) {}

  bool ProcessMessage(IMessage* message) override {
    if (message->GetKind() == Protocol::G1::Codes::HandlerError) {
      SmartPointer<IVariant> code, text;
      code.Attach(message->GetArgument(0));
      text.Attach(message->GetArgument(1));
      log->Add("master error " + Variant::ConvertTo<std::string>(code) + ": " +
               Variant::ConvertTo<std::string>(text));
    } else {
      log->Add("master got " + Hex(message->GetKind()) + " from " + message->GetSourceId());
    }
    return false;
  }
  void OnConnected() override {
    SmartPointer<IMessageFilter> all;
    all.Attach(MakeMessageFilter({0}));
    requestDispatcher->SetFilter(all);
  }
  bool IsGenerationSupported(int) override { return true; }
  bool IsProtocolSupported(char const*, int) override { return true; }

 private:
  BusLog* log;
};

// Makes a MachineObject for every type that names a machine of the registry, and the
// recorder for "Test.Master". Keeps the machine objects, so that they can be shut down.
class MachineFactory : public Exportable<IFactory> {
 public:
  MachineFactory(EngineTesting::EngineRegistry& machines, BusLog* log) : machines(machines), log(log) {}

  char const* GetSystemRoot() const override { return ""; }
  void SetSystemRoot(char const*) override {}
  IObject* CreateInstance(char const* type, int) override {
    if (std::string(type) == "Test.Master") return new MasterRecorder(log);
    SmartPointer<StateMachineLoader> loader;
    loader.Attach(new StateMachineLoader());
    SmartPointer<IStateMachine> machine;
    machine.Attach(loader->LoadStateMachine(type, machines.registry, machines.reflection));
    auto* object = new MachineObject(type, machine, log);
    std::lock_guard<std::mutex> guard(lock);
    made.emplace_back(object);
    return object;
  }
  bool ColdLoad(char const*, int) override { return true; }
  int ConnectToApiEndpoint(char const*, IExportable*, char const*) override { return 3; }
  int ConnectToApiEndpoint(char const*, IExportable*, IExportable*) override { return 2; }
  void LoadApplicationPackage(char const*) override {}
  void AddExtension(char const*, IExtension*) override {}
  void Clear() override {}
  bool ActivateLoadedUnit(char const*, int) override { return true; }

  // The machine object connected at address, or null.
  SmartPointer<MachineObject> Find(std::string const& address) {
    std::lock_guard<std::mutex> guard(lock);
    for (auto& object : made)
      if (address == object->GetUnicalId()) return object;
    return SmartPointer<MachineObject>();
  }

  void ShutdownAll() {
    std::vector<SmartPointer<MachineObject>> objects;
    {
      std::lock_guard<std::mutex> guard(lock);
      objects.swap(made);
    }
    for (auto& object : objects) object->Shutdown();
  }

 private:
  EngineTesting::EngineRegistry& machines;
  BusLog* log;
  std::mutex lock;
  std::vector<SmartPointer<MachineObject>> made;
};

// One bus with the machine descriptions of a test; "master" records handler errors.
class Conversation {
 public:
  explicit Conversation(char const* descriptions) : machines(descriptions) {
    factory.Attach(new MachineFactory(machines, &log));
    ids.Attach(new Testing::CountingIds());
    bus.Attach(new MessageBus(factory, ids));
    bus->CreateInstance("Test.Master", 0, "master");
  }
  ~Conversation() {
    bus->Stop();
    factory->ShutdownAll();
    bus.Release();
    StopTimersPool();
  }

  // A new object running the machine of that type at address.
  void Start(char const* type, char const* address) { bus->CreateInstance(type, 0, address); }
  // A message of the code from "environment" with arguments in index order.
  void Send(char const* target, unsigned int code, std::vector<Variant> const& arguments = {}) {
    SmartPointer<IMessage> message;
    message.Attach(new Message(static_cast<int>(code), 1, static_cast<int>(arguments.size())));
    for (size_t i = 0; i < arguments.size(); ++i) {
      Variant value(arguments[i]);
      message->SetArgument(static_cast<unsigned int>(i), &value);
    }
    message->SetSourceId("environment");
    bus->SendMessage(target, message);
  }

  // The text of a context variable of the machine at address; "none" when there is none.
  std::string ContextText(char const* address, char const* name) {
    SmartPointer<MachineObject> object = factory->Find(address);
    return object ? object->ContextText(name) : "no object";
  }

  EngineTesting::EngineRegistry machines;
  BusLog log;
  SmartPointer<MachineFactory> factory;
  SmartPointer<Testing::CountingIds> ids;
  SmartPointer<MessageBus> bus;
};

}  // namespace Corvantis::Framework::Kernel::ConversationTesting
