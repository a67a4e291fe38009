#pragma once

// Declarative machines on a real message bus: an owner "M" whose child bus holds a machine
// object "machine" and a recording object "rec"; the owner is "master" inside and records
// every HandlerError. Machines and protocols come from TreeText.

#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "kernel/engine/statemachine.h"
#include "kernel/engine/statemachineloader.h"
#include "kernel/engine/timerspool.h"
#include "kernel/api/ifactory.h"
#include "kernel/api/ikernelapi.h"
#include "kernel/runtime/messagebus.h"
#include "kernel/tests/engine_testing.h"
#include "kernel/tests/roadfakes.h"

namespace Corvantis::Framework::Kernel::MachineBus {

// Wire = 0x74. Argument indexes follow the byte order of the names.
inline constexpr char Wire[] = R"(<root>: Kernel/Protocols
Wire : 0x74
  Enumerations
    Level
      1
        High : 9
  Messages
    Order : 1
      1
        Count : int
        Data
        Inner
        Items
        Name : string
    Reply : 2
      1
        Code : int
        Extra
        Text : string
        Value
    Fence : 3
      1
    Note : 4
      1
        Text : string
)";

namespace Code {
inline constexpr unsigned int Order = 0x740001, Reply = 0x740002, Fence = 0x740003, Note = 0x740004;
}

// Runs one machine for its owner: every message goes to HandleEvent under the object's lock.
class MachineObject : public ObjectBase<IStateMachineContext> {
 public:
  MachineObject(char const* type, IRegistry* registry, IProtocolReflection* reflection)
      : ObjectBase<IStateMachineContext>(type) {
    SmartPointer<StateMachineLoader> loader;
    loader.Attach(new StateMachineLoader());
    machine.Attach(loader->LoadStateMachine(type, registry, reflection));
  }
  ~MachineObject() override { g_Timers.RemoveTimerAndWait(this); }

  bool ProcessMessage(IMessage* message) override {
    std::lock_guard<std::mutex> guard(lock);
    if (machine) machine->HandleEvent(message, requestDispatcher);
    return false;
  }
  void OnConnected() override {
    std::lock_guard<std::mutex> guard(lock);
    if (machine && !machine->GetIsStarted()) machine->Start(this);
  }
  // Runs inspect with the machine, between two messages.
  template <class F>
  void Inspect(F inspect) {
    std::lock_guard<std::mutex> guard(lock);
    if (auto* running = dynamic_cast<StateMachine*>(static_cast<IStateMachine*>(machine))) inspect(*running);
  }
  // Stops the machine, which lets go of its owner.
  void Finish() {
    std::lock_guard<std::mutex> guard(lock);
    if (machine) machine->Stop();
    machine.Release();
  }

  bool IsGenerationSupported(int) override { return true; }
  bool IsProtocolSupported(char const*, int) override { return true; }
  void RaiseTimeOut() override { SendEventRd(address.c_str(), 1, 1, 0); }
  void SetFilter(bool postpone, IMessageFilter* filter) override {
    ObjectBase<IStateMachineContext>::SetFilter(postpone, filter);
  }
  void SetOutboxFilter(IMessageFilter*, char const*, char const*) override {}
  void OnTransition(short, short, IMessage*) override {}
  void OnMachineStarted() override {}
  void OnMachineStopped() override {}
  void RegisterTransition(char const*, char const*, unsigned int) override {}
  int GetTimeOutOvveride() override { return -1; }

 private:
  std::mutex lock;
  SmartPointer<IStateMachine> machine;
};

// A recording object that owns a child bus.
class Owner : public Testing::RecordingObject {
 public:
  SmartPointer<IMqController> Child() const { return SmartPointer<IMqController>(mqController); }
};

// Makes the owner ("Test.Owner"), recorders ("Test.Recorder") and, for any other type, the
// machine of that name.
class MachineFactory : public Exportable<IFactory> {
 public:
  MachineFactory(IRegistry* registry, IProtocolReflection* reflection)
      : registry(registry), reflection(reflection) {}

  char const* GetSystemRoot() const override { return ""; }
  void SetSystemRoot(char const*) override {}
  IObject* CreateInstance(char const* type, int) override {
    std::lock_guard<std::mutex> guard(lock);
    std::string const name = type;
    if (name == "Test.Owner") {
      owner.Attach(new Owner());
      return owner.Copy();
    }
    if (name == "Test.Recorder") {
      recorder.Attach(new Testing::RecordingObject());
      return recorder.Copy();
    }
    machine.Attach(new MachineObject(type, registry, reflection));
    return machine.Copy();
  }
  bool ColdLoad(char const*, int) override { return true; }
  int ConnectToApiEndpoint(char const*, IExportable*, char const*) override { return 1; }
  int ConnectToApiEndpoint(char const*, IExportable*, IExportable*) override { return 1; }
  void LoadApplicationPackage(char const*) override {}
  void AddExtension(char const*, IExtension*) override {}
  void Clear() override {}
  bool ActivateLoadedUnit(char const*, int) override { return true; }

  SmartPointer<Owner> owner;
  SmartPointer<Testing::RecordingObject> recorder;
  SmartPointer<MachineObject> machine;

 private:
  std::mutex lock;
  SmartPointer<IRegistry> registry;
  SmartPointer<IProtocolReflection> reflection;
};

class IdSequence : public Exportable<IUnicalIdGenerator> {
 public:
  char const* GetUnicalId() override {
    std::lock_guard<std::mutex> guard(lock);
    last = "id" + std::to_string(++next);
    return last.c_str();
  }

 private:
  std::mutex lock;
  int next = 0;
  std::string last;
};

// One HandlerError as "<code>: <text>".
inline std::string ErrorLine(IMessage* report) {
  SmartPointer<IVariant> code, text;
  code.Attach(report->GetArgument(0));
  text.Attach(report->GetArgument(1));
  return std::to_string(Variant::ConvertTo<int>(code)) + ": " + Variant::ConvertTo<std::string>(text);
}

// The text form of a message's argument.
inline std::string ArgumentText(IMessage* message, unsigned int index) {
  SmartPointer<IVariant> value;
  value.Attach(message->GetArgument(index));
  return value ? Variant::ConvertTo<std::string>(value) : "null";
}

// Every machine of a test needs, in each state it reaches, the transition
// "Wire.Fence : <that state>" with the handler "Fence": it tells rec and master that
// everything before it was handled.
inline constexpr char FenceHandler[] = R"(
  Fence : 4
    Send
      a : "rec"
        Wire.Fence : 1
      b : "master"
        Wire.Fence : 1
)";

class MachineBusTest : public ::testing::Test {
 protected:
  // The protocols of Wire and the engine's probe protocols, then the given machine texts.
  void Start(char const* machines, char const* machineName) {
    Stop();
    fenceCount = 0;
    std::string text = std::string(Wire) + machines;
    // Texts are pieced together from fragments; a blank line would end a hive.
    for (size_t blank; (blank = text.find("\n\n")) != std::string::npos;) text.erase(blank, 1);
    fixture.emplace(text.c_str());
    factory.Attach(new MachineFactory(fixture->registry, fixture->reflection));
    ids.Attach(new IdSequence());
    bus.Attach(new MessageBus(factory, ids));
    bus->CreateInstance("Test.Owner", 0, "M");
    ASSERT_FALSE(std::string(bus->CreateMq("M")).empty());
    child = factory->owner->Child();
    ASSERT_TRUE(child);
    child->CreateInstance("Test.Recorder", 0, "rec");
    child->CreateInstance(machineName, 0, "machine");
  }

  void TearDown() override {
    Stop();
    StopTimersPool();
  }

  void Stop() {
    if (factory && factory->machine) factory->machine->Finish();
    if (bus) bus->Stop();
    child.Release();
    bus.Release();
    factory.Release();
    ids.Release();
    fixture.reset();
  }

  // A message from rec to the machine.
  SmartPointer<IMessage> Send(IMessage* message) {
    factory->recorder->OwnDispatcher()->SendMessage("machine", message);
    return SmartPointer<IMessage>(message);
  }
  SmartPointer<IMessage> Send(unsigned int code) { return Send(EngineTesting::NewMessage(code)); }
  // A Wire message of generation 1 with its described defaults.
  SmartPointer<IMessage> Build(char const* name) {
    SmartPointer<IMessageInfo> info;
    info.Attach(fixture->reflection->QueryMessageDescriptor(name));
    SmartPointer<IMessage> message;
    message.Attach(info->CreateMessage(1, 0));
    return message;
  }

  // Sends the fence twice and waits until rec and master have seen it each time; the
  // second round also covers what the machine raised to itself before the first. Then
  // Received() gives what rec got (the fences left out) and Errors() the HandlerError
  // lines that master got.
  void Settle() {
    for (int round = 0; round < 2; ++round) {
      size_t const fences = ++fenceCount;
      Send(Code::Fence);
      auto seen = [&](Testing::RecordingObject* object) {
        for (;;) {
          auto const got = object->Received();
          size_t count = 0;
          for (auto const& message : got) count += message->GetKind() == Code::Fence;
          if (count >= fences) return true;
          if (!object->WaitFor(got.size() + 1)) return false;
        }
      };
      ASSERT_TRUE(seen(factory->recorder));
      ASSERT_TRUE(seen(factory->owner));
    }
  }
  std::vector<SmartPointer<IMessage>> Received() {
    std::vector<SmartPointer<IMessage>> messages;
    for (auto const& message : factory->recorder->Received())
      if (message->GetKind() != Code::Fence) messages.push_back(message);
    return messages;
  }
  std::vector<std::string> Errors() {
    std::vector<std::string> lines;
    for (auto const& message : factory->owner->Received())
      if (message->GetKind() == 18) lines.push_back(ErrorLine(message));
    return lines;
  }

  std::optional<EngineTesting::EngineRegistry> fixture;
  SmartPointer<MachineFactory> factory;
  SmartPointer<IdSequence> ids;
  SmartPointer<MessageBus> bus;
  SmartPointer<IMqController> child;
  size_t fenceCount = 0;
};

}  // namespace Corvantis::Framework::Kernel::MachineBus
