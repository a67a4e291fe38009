#pragma once

// A plug-in module as the kernel runs it, for the modules' own tests: the kernel's standard
// factory loads the module's library from the output folder (with its metadata and the
// protocol packages it depends on) and the module is connected on a bus under "mod", beside
// a "peer" that sends it requests and a "master" that collects its reports (StateChanged,
// UnexpectedBehaviour and the like).
//
// Threading: the module and both recorders run on their own receiver threads; the test's
// thread sends and waits. Every wait is bounded by Testing::HangGuard, so a request that is
// never handled fails the test instead of hanging it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "kernel/api/ifactory.h"
#include "kernel/messages/kernelprotocol.h"
#include "kernel/messages/message.h"
#include "kernel/runtime/dispatcher.h"
#include "kernel/runtime/kernelapi.h"
#include "testing/basics.h"
#include "testing/loadedkernel.h"
#include "testing/recordingobject.h"
#include "testing/variantdescription.h"

namespace Corvantis::Framework::Kernel::Testing {

// The folder the deliverables are built into.
inline std::string OutputFolder() {
  char const* bin = std::getenv("CORVANTIS_BIN");
  return bin ? bin : ".";
}

// A kernel API whose standard factory makes units from the output folder.
inline SmartPointer<KernelApi> KernelOnOutputFolder() {
  SmartPointer<KernelApi> api;
  api.Attach(new KernelApi());
  SmartPointer<IFactory> factory;
  factory.Attach(api->GetStandardFactory());
  factory->SetSystemRoot(OutputFolder().c_str());
  return api;
}

// An object of the unit type, made by api's standard factory from the output folder (the unit
// kept mapped, see KeepUnitMapped), or null.
inline SmartPointer<IObject> CreateFromOutputFolder(KernelApi* api, char const* type) {
  KeepUnitMapped(OutputFolder() + "/" + type + ".so");
  SmartPointer<IFactory> factory;
  factory.Attach(api->GetStandardFactory());
  SmartPointer<IObject> created;
  created.Attach(factory->CreateInstance(type, 1));
  return created;
}

// A message as "<code in hex>: <argument>, ...", each argument as DescribeLiteral gives it.
inline std::string Describe(IMessage* message) {
  std::string text = HexCode(message->GetKind()) + ":";
  for (unsigned int i = 0; i < message->GetArgumentsCount(); ++i) {
    SmartPointer<IVariant> value;
    value.Attach(message->GetArgument(i));
    text += (i ? ", " : " ") + DescribeLiteral(value);
  }
  return text;
}

inline std::vector<std::string> Describe(std::vector<SmartPointer<IMessage>> const& messages) {
  std::vector<std::string> texts;
  for (auto const& message : messages) texts.push_back(Describe(message));
  return texts;
}

class ModuleBusTest : public ::testing::Test {
 protected:
  // A code that no module sends: the test's marker in the peer's inbox.
  static constexpr unsigned int FenceCode = 0x7FFF0001;

  void SetUp() override {
    fenceCount = 0;
    api = KernelOnOutputFolder();
    bus.Attach(new Dispatcher());
    master.Attach(new RecordingObject());
    peer.Attach(new RecordingObject());
    ASSERT_TRUE(bus->Connect("master", static_cast<ICoreObject*>(master.operator->())));
    ASSERT_TRUE(bus->Connect("peer", static_cast<ICoreObject*>(peer.operator->())));
  }

  void TearDown() override {
    bus->Clear();
    // A module's machine holds the module until it stops: stop it so that both are freed.
    if (module) module->ProcessMessage(Testing::NewMessage(4));
    module.Release();
    api->Stop();
  }

  // Creates the module of type through the kernel's factory and connects it as "mod".
  void StartModule(char const* type) {
    SmartPointer<IObject> created = CreateFromOutputFolder(api, type);
    ASSERT_TRUE(created) << type << " gave no object";
    module = dynamic_cast<ICoreObject*>(created.operator->());
    ASSERT_TRUE(module) << type << " is no bus object";
    ASSERT_TRUE(bus->Connect("mod", module));
  }

  // Sends request from the peer to the module, waits until the module has reported the
  // transition it made for it (StateChanged to master) and returns what the peer got for it.
  std::vector<SmartPointer<IMessage>> Ask(IMessage* request) {
    SmartPointer<IMessage> held(request);
    size_t const seen = peer->Count();
    size_t const transitions = CountAtMaster(Kernel::Protocol::G1::Codes::StateChanged);
    peer->OwnDispatcher()->SendMessage("mod", request);
    EXPECT_TRUE(WaitAtMaster(Kernel::Protocol::G1::Codes::StateChanged, transitions + 1))
        << "the module reported no transition for " << std::hex << request->GetKind();
    return PeerMessagesSince(seen);
  }

  // The same for a request whose handler fails and is reported to the peer as
  // ModuleFailedOnEvent, with no transition reported (the older module base).
  std::vector<SmartPointer<IMessage>> AskFailing(IMessage* request) {
    SmartPointer<IMessage> held(request);
    size_t const seen = peer->Count();
    peer->OwnDispatcher()->SendMessage("mod", request);
    if (!WaitAtPeer(seen, Kernel::Protocol::G1::Codes::ModuleFailedOnEvent, 1))
      ADD_FAILURE() << "no ModuleFailedOnEvent for " << std::hex << request->GetKind();
    return PeerMessagesSince(seen);
  }

  // Waits until the peer has processed `count` messages of code after its first `seen`.
  // The wait is for one message past the snapshot it has just looked at, so a message that
  // arrives between the look and the wait cannot be missed.
  bool WaitAtPeer(size_t seen, unsigned int code, size_t count) {
    for (;;) {
      auto const got = peer->Received();
      size_t found = 0;
      for (size_t i = seen; i < got.size(); ++i) found += got[i]->GetKind() == code;
      if (found >= count) return true;
      if (!peer->WaitFor(got.size() + 1)) return false;
    }
  }

  // What the peer processed after the first `seen` messages, once everything delivered to it
  // so far is processed (a fence behind it in its inbox has come through); fences left out.
  std::vector<SmartPointer<IMessage>> PeerMessagesSince(size_t seen) {
    size_t const fences = ++fenceCount;
    SmartPointer<IMessage> fence;
    fence.Attach(new Message(static_cast<int>(FenceCode), 1));
    bus->SendMessage("peer", fence);
    for (;;) {
      auto const got = peer->Received();
      size_t count = 0;
      for (auto const& message : got) count += message->GetKind() == FenceCode;
      if (count >= fences) break;
      if (!peer->WaitFor(got.size() + 1)) {
        ADD_FAILURE() << "the peer's inbox did not drain";
        break;
      }
    }
    std::vector<SmartPointer<IMessage>> messages;
    auto const got = peer->Received();
    for (size_t i = seen; i < got.size(); ++i)
      if (got[i]->GetKind() != FenceCode) messages.push_back(got[i]);
    return messages;
  }

  size_t CountAtMaster(unsigned int code) {
    size_t count = 0;
    for (unsigned int got : master->Codes()) count += got == code;
    return count;
  }

  bool WaitAtMaster(unsigned int code, size_t count) {
    return master->WaitUntil([&] { return CountAtMaster(code) >= count; });
  }

  SmartPointer<KernelApi> api;
  SmartPointer<Dispatcher> bus;
  SmartPointer<RecordingObject> master;
  SmartPointer<RecordingObject> peer;
  SmartPointer<ICoreObject> module;

 private:
  size_t fenceCount = 0;
};

}  // namespace Corvantis::Framework::Kernel::Testing
