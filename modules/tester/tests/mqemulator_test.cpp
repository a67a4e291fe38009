// The emulated bus controller on its own, over a bus that records what reaches it: "master"
// stands for the module, the addresses it intercepts are the ones the bus used, and after
// Stop nothing is forwarded.
#include "modules/tester/mqemulator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/core/exceptions.h"
#include "kernel/messages/message.h"

namespace Corvantis::Framework::Kernel::Tester {
namespace {

// Records calls and otherwise gives fixed answers, chosen to differ from what the tests expect of
// the emulator itself. It denies support for every generation and protocol, names a new queue
// "child" and accepts a cold load, so a contrary answer must come from the emulator.
class RecordingBus : public Exportable<IMqController> {
 public:
  // A null message or source is written as nothing after "from ", because a std::string must not
  // be built from a null pointer.
  bool SendMessage(char const* target, IMessage* message) override {
    sent.push_back(std::string(target) + " from " +
                   (message && message->GetSourceId() ? message->GetSourceId() : ""));
    return true;
  }
  char const* CreateInstance(char const*, int, char const* address) override { return address; }
  char const* CreateMq(char const*) override { return "child"; }
  bool HasAddress(char const* address) const override { return std::string(address) == "held"; }
  char const* RegisterAsInterceptor(char const* interceptor, char const* address) override {
    interceptors.push_back(interceptor);
    // An empty address asks the bus for a new one.
    made = *address ? address : "generated-7";
    // Points into the member made, so the address outlives this call but changes with the next
    // registration.
    return made.c_str();
  }
  char const* RegisterAsInterceptor(char const* interceptor, char const* address, IMessageFilter*) override {
    return RegisterAsInterceptor(interceptor, address);
  }
  // Keeps the observer and drops the observed address. Send traffic observers go into the same
  // list, so one comparison covers both kinds in call order.
  bool RegisterObserver(char const* observer, char const*) override {
    observers.push_back(observer);
    return true;
  }
  bool RegisterObserver(char const* observer, char const* observed, IMessageFilter*) override {
    return RegisterObserver(observer, observed);
  }
  void RegisterSendTrafficObserver(char const* observer, char const*) override {
    observers.push_back(observer);
  }
  void RegisterSendTrafficObserver(char const* observer, char const*, IMessageFilter*) override {
    observers.push_back(observer);
  }
  void MqEmulation(char const*, char const*, IMqController*) override {}
  bool IsUnitSupportsGeneration(char const*, int) override { return false; }
  bool IsUnitSupportsProtocol(char const*, char const*, int) override { return false; }
  bool ColdLoad(char const*, int) override { return true; }
  void Stop() override {}
  int ConnectToApiEndpoint(char const*, char const*) override { return 0; }
  int DisconnectFromApiEndpoint(char const*, char const*) override { return 0; }

  std::vector<std::string> sent, interceptors, observers;
  std::string made;
};

// The bus is set in the constructor, so each test starts with a working emulator that has
// intercepted nothing yet.
class MqEmulatorTest : public ::testing::Test {
 protected:
  MqEmulatorTest() {
    bus.Attach(new RecordingBus());
    emulator.Attach(new MqEmulator());
    emulator->SetRealBus(bus, "tester", "module");
  }
  // Held by its own type instead of the interface, so that tests can read the recorded lists.
  SmartPointer<RecordingBus> bus;
  SmartPointer<MqEmulator> emulator;
};

// A source or observer called "master" reaches the bus as "module", the name given to SetRealBus,
// while "someone" and "watcher" pass unchanged.
TEST_F(MqEmulatorTest, MasterStandsForTheModule) {
  SmartPointer<IMessage> mine, other;
  mine.Attach(new Message(0x7E0002, 1, 0));
  mine->SetSourceId("master");
  other.Attach(new Message(0x7E0002, 1, 0));
  other->SetSourceId("someone");
  EXPECT_TRUE(emulator->SendMessage("peer", mine));
  EXPECT_TRUE(emulator->SendMessage("peer", other));
  EXPECT_EQ(bus->sent, (std::vector<std::string>{"peer from module", "peer from someone"}));
  emulator->RegisterObserver("master", "peer");
  emulator->RegisterSendTrafficObserver("watcher", "peer");
  EXPECT_EQ(bus->observers, (std::vector<std::string>{"module", "watcher"}));
}

// The empty address makes the bus invent generated-7, and the emulator must remember that one, not
// the empty string it was asked for. Support at that address is then claimed for any generation or
// protocol, here 9 and Any.Protocol, though the bus denies both.
TEST_F(MqEmulatorTest, AnInterceptedAddressIsTheOneTheBusUsed) {
  EXPECT_STREQ(emulator->RegisterAsInterceptor("master", ""), "generated-7");
  EXPECT_EQ(bus->interceptors, std::vector<std::string>{"module"});
  EXPECT_TRUE(emulator->HasAddress("generated-7"));
  EXPECT_FALSE(emulator->HasAddress(""));
  EXPECT_TRUE(emulator->IsUnitSupportsGeneration("generated-7", 9));
  EXPECT_TRUE(emulator->IsUnitSupportsProtocol("generated-7", "Any.Protocol", 9));
  EXPECT_FALSE(emulator->IsUnitSupportsGeneration("other", 1));
  EXPECT_STREQ(emulator->CreateMq("module"), "");
}

// Test.Unit is announced before Stop, so refusing to load it afterwards is due to the stop. The
// bus would still say yes to "held" and to ColdLoad and would return 0 for the endpoint, so false
// and 5 show that it was not asked.
TEST_F(MqEmulatorTest, AfterStopNothingIsForwarded) {
  emulator->AddModuleToLoad("Test.Unit", 1);
  emulator->Stop();
  SmartPointer<IMessage> message;
  message.Attach(new Message(0x7E0002, 1, 0));
  EXPECT_FALSE(emulator->SendMessage("peer", message));
  EXPECT_FALSE(emulator->HasAddress("held"));
  EXPECT_STREQ(emulator->RegisterAsInterceptor("master", "x"), "");
  EXPECT_FALSE(emulator->RegisterObserver("master", "peer"));
  EXPECT_FALSE(emulator->ColdLoad("Test.Unit", 1));
  EXPECT_EQ(emulator->ConnectToApiEndpoint("a", "b"), 5);
  // Creating an instance reports the stop by throwing, where the calls above return false, an
  // empty string or a code.
  EXPECT_THROW(emulator->CreateInstance("Test.Unit", 1, "u"), KernelException);
  // The return values alone would not reveal a call that was passed on and then reported as
  // refused; the empty lists do.
  EXPECT_TRUE(bus->sent.empty());
  EXPECT_TRUE(bus->interceptors.empty());
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::Tester
