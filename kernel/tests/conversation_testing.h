#pragma once

// Objects driven by state machines on a real message bus, for conversation tests: each
// object's machine is loaded from a TreeText description, runs on the object's own
// receiver thread, and its transitions are written to a shared log (testing/machineobject.h).
// An object at "master" records the handler errors that the machines report.
//
// Threading: the machines and the recorder run on the bus's threads and write to the log,
// which any thread may wait on; a Conversation is made, driven and dropped by one thread.

#include <string>
#include <vector>

#include "kernel/api/objectbase.h"
#include "kernel/core/variant.h"
#include "kernel/engine/timerspool.h"
#include "kernel/messages/kernelprotocol.h"
#include "kernel/messages/message.h"
#include "kernel/messages/messagefilter.h"
#include "kernel/runtime/messagebus.h"
#include "kernel/tests/engine_testing.h"
#include "testing/basics.h"
#include "testing/buslog.h"
#include "testing/countingids.h"
#include "testing/machinefactory.h"
#include "testing/machineobject.h"

namespace Corvantis::Framework::Kernel::ConversationTesting {

using Testing::BusLog;
using Testing::CountingIds;
using Testing::MachineFactory;
using Testing::MachineObject;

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
      log->Add("master got " + Testing::HexCode(message->GetKind()) + " from " + message->GetSourceId());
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

// One bus with the machine descriptions of a test; "master" records handler errors.
class Conversation {
 public:
  explicit Conversation(char const* descriptions) : machines(descriptions) {
    factory.Attach(new MachineFactory(machines.registry, machines.reflection, &log));
    factory->AddMaker("Test.Master", [this] { return new MasterRecorder(&log); });
    ids.Attach(new CountingIds());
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
  SmartPointer<CountingIds> ids;
  SmartPointer<MessageBus> bus;
};

}  // namespace Corvantis::Framework::Kernel::ConversationTesting
