#pragma once

// Declarative machines on a real message bus: an owner "M" whose child bus holds a machine
// object "machine" and a recording object "rec"; the owner is "master" inside and records
// every HandlerError. Machines and protocols come from TreeText.
//
// Threading: the fixture is driven by the test's thread; the objects on the bus run on its
// receiver threads, and the recording objects are safe to ask from any thread.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "kernel/engine/statemachine.h"
#include "kernel/engine/timerspool.h"
#include "kernel/runtime/messagebus.h"
#include "kernel/tests/engine_testing.h"
#include "testing/basics.h"
#include "testing/countingids.h"
#include "testing/machinefactory.h"
#include "testing/machineobject.h"
#include "testing/recordingobject.h"

namespace Corvantis::Framework::Kernel::MachineBus {

using Testing::CountingIds;
using Testing::MachineFactory;
using Testing::MachineObject;
using Testing::RecordingObject;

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

// The codes of Wire.
namespace WireCode {
inline constexpr unsigned int Order = 0x740001, Reply = 0x740002, Fence = 0x740003, Note = 0x740004;
}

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
    factory->AddMaker("Test.Owner", [this] {
      owner.Attach(new RecordingObject());
      return owner.Copy();
    });
    factory->AddMaker("Test.Recorder", [this] {
      recorder.Attach(new RecordingObject());
      return recorder.Copy();
    });
    ids.Attach(new CountingIds("id"));
    bus.Attach(new MessageBus(factory, ids));
    bus->CreateInstance("Test.Owner", 0, "M");
    ASSERT_FALSE(std::string(bus->CreateMq("M")).empty());
    child = owner->Controller();
    ASSERT_TRUE(child);
    child->CreateInstance("Test.Recorder", 0, "rec");
    child->CreateInstance(machineName, 0, "machine");
  }

  void TearDown() override {
    Stop();
    StopTimersPool();
  }

  void Stop() {
    if (factory) factory->ShutdownAll();
    if (bus) bus->Stop();
    child.Release();
    bus.Release();
    owner.Release();
    recorder.Release();
    factory.Release();
    ids.Release();
    fixture.reset();
  }

  // The machine object at "machine".
  SmartPointer<MachineObject> Machine() { return factory->Find("machine"); }

  // A message from rec to the machine.
  SmartPointer<IMessage> Send(IMessage* message) {
    recorder->OwnDispatcher()->SendMessage("machine", message);
    return SmartPointer<IMessage>(message);
  }
  SmartPointer<IMessage> Send(unsigned int code) { return Send(Testing::NewMessage(code)); }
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
      Send(WireCode::Fence);
      auto seen = [&](RecordingObject* object) {
        for (;;) {
          auto const got = object->Received();
          size_t count = 0;
          for (auto const& message : got) count += message->GetKind() == WireCode::Fence;
          if (count >= fences) return true;
          if (!object->WaitFor(got.size() + 1)) return false;
        }
      };
      ASSERT_TRUE(seen(recorder));
      ASSERT_TRUE(seen(owner));
    }
  }
  std::vector<SmartPointer<IMessage>> Received() {
    std::vector<SmartPointer<IMessage>> messages;
    for (auto const& message : recorder->Received())
      if (message->GetKind() != WireCode::Fence) messages.push_back(message);
    return messages;
  }
  std::vector<std::string> Errors() {
    std::vector<std::string> lines;
    for (auto const& message : owner->Received())
      if (message->GetKind() == 18) lines.push_back(ErrorLine(message));
    return lines;
  }

  std::optional<EngineTesting::EngineRegistry> fixture;
  SmartPointer<MachineFactory> factory;
  // The owner "M" of the child bus, which is "master" inside it, and the recorder "rec".
  SmartPointer<RecordingObject> owner;
  SmartPointer<RecordingObject> recorder;
  SmartPointer<CountingIds> ids;
  SmartPointer<MessageBus> bus;
  SmartPointer<IMqController> child;
  size_t fenceCount = 0;
};

}  // namespace Corvantis::Framework::Kernel::MachineBus
