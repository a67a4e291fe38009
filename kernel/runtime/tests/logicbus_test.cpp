// Child buses: the owner as "master", the logic bus that carries parent-side messages into
// the child bus, and depth-first stopping.

#include "kernel/runtime/logicbus.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "kernel/runtime/messagebus.h"
#include "kernel/tests/busfixture.h"
#include "testing/basics.h"
#include "testing/buslog.h"

namespace Corvantis::Framework::Kernel {
namespace {

using namespace Testing;

class ChildBusTest : public BusFixture {
 protected:
  // The owner at address on the bus controller, with a child bus; returns its address there.
  std::string MakeOwner(IMqController* on, char const* address) {
    std::string const owner = on->CreateInstance("Test.Owner", 0, address);
    std::string const child = on->CreateMq(owner.c_str());
    EXPECT_FALSE(child.empty());
    return child;
  }
};

TEST_F(ChildBusTest, TheOwnerGetsTheChildBusAndIsMasterInIt) {
  std::string const childAddress = MakeOwner(bus, "O");
  BusObject* owner = Made(0);
  EXPECT_EQ(childAddress, "1");
  EXPECT_EQ(owner->ChildAddress(), childAddress);
  EXPECT_TRUE(bus->HasAddress(childAddress.c_str()));
  SmartPointer<IMqController> child = owner->Controller();
  ASSERT_TRUE(child);
  EXPECT_TRUE(child->HasAddress("master"));
  // One generator serves the bus and its child buses.
  EXPECT_STREQ(child->CreateInstance("Test.C", 0, nullptr), "2");
  Made(1)->Send("master", 0x50002);
  EXPECT_TRUE(log.WaitFor(Entry("O", 0x50002, "2", "master")));
}

TEST_F(ChildBusTest, MessagesToTheChildBusAddressArriveInsideUnderThatAddress) {
  std::string const childAddress = MakeOwner(bus, "O");
  bus->CreateInstance("Test.P", 0, "P");
  BusObject* parentSide = Made(1);
  SmartPointer<IMqController> child = Made(0)->Controller();

  child->CreateInstance("Test.Inside", 0, childAddress.c_str());
  // Broadcasts on the parent reach the logic bus but stay outside.
  parentSide->Send("", 0x50003);
  parentSide->Send("*", 0x50004);
  parentSide->Send("*x", 0x50005);
  parentSide->Send(childAddress.c_str(), 0x50006);
  parentSide->Send(childAddress.c_str(), 0x50007);
  EXPECT_TRUE(log.WaitFor(Entry(childAddress, 0x50007, "P", childAddress)));
  EXPECT_EQ(log.CountOf(Entry(childAddress, 0x50006, "P", childAddress)), 1u);
  // The logic bus handles its messages in order, so the earlier ones would be there by now.
  for (auto const& entry : log.Entries()) {
    if (entry.rfind(childAddress + " got ", 0) != 0) continue;
    EXPECT_TRUE(entry == Entry(childAddress, 0x50006, "P", childAddress) ||
                entry == Entry(childAddress, 0x50007, "P", childAddress))
        << entry;
  }
}

TEST_F(ChildBusTest, NoOwnerNoChildBus) {
  EXPECT_STREQ(bus->CreateMq("nobody"), "");
  EXPECT_FALSE(bus->HasAddress("1"));
}

TEST_F(ChildBusTest, AStoppedLogicBusFinishesAndForwardsNothing) {
  SmartPointer<MessageBus> child;
  child.Attach(new MessageBus(factory, ids));
  SmartPointer<LogicBus> logic;
  logic.Attach(new LogicBus(child));
  SmartPointer<IMqController> held;
  held.Attach(logic->GetMqController());
  EXPECT_EQ(held, static_cast<IMqController*>(child));
  EXPECT_TRUE(logic->IsGenerationSupported(7));
  EXPECT_TRUE(logic->IsProtocolSupported("Any", 7));
  logic->Stop();
  SmartPointer<IMessage> message;
  message.Attach(new Message(0x50002, 1));
  message->SetTargetId("X");
  EXPECT_TRUE(logic->ProcessMessage(message));
  EXPECT_EQ(logic->GetMqController(), nullptr);
  EXPECT_FALSE(child->HasAddress("master"));
}

// Which Stop broadcasts reached an object, in the order its own thread saw them: the buses
// announce what they send to send-traffic observers of the empty source at the moment of
// sending, and an object's inbox keeps arrival order.
std::vector<std::string> StopsSeenBy(BusLog& log, std::string const& address) {
  std::string const head =
      address + " got " + std::to_string(Protocol::G1::Codes::OverHearedMessage) + " from  to ";
  std::string const tail = " carrying " + std::to_string(Protocol::G1::Codes::Stop);
  std::vector<std::string> seen;
  for (auto const& entry : log.Entries())
    if (entry.rfind(head, 0) == 0 && entry.size() > tail.size() &&
        entry.compare(entry.size() - tail.size(), tail.size(), tail) == 0)
      seen.push_back(entry.substr(head.size(), entry.size() - head.size() - tail.size()));
  return seen;
}

TEST_F(ChildBusTest, StopGoesDepthFirstAndEndsEveryThread) {
  MakeOwner(bus, "O");
  SmartPointer<IMqController> child = Made(0)->Controller();
  MakeOwner(child, "C");
  SmartPointer<IMqController> grandchild = Made(1)->Controller();
  grandchild->CreateInstance("Test.X", 0, "X");

  bus->RegisterSendTrafficObserver("O", "");
  child->RegisterSendTrafficObserver("master", "");
  child->RegisterSendTrafficObserver("C", "");
  grandchild->RegisterSendTrafficObserver("master", "");
  child.Release();
  grandchild.Release();

  bus->Stop();
  EXPECT_FALSE(bus->HasAddress("O"));
  // The owner hears the parent's Stop before its child bus's; its child the child bus's
  // before the grandchild bus's.
  EXPECT_EQ(StopsSeenBy(log, "O"), (std::vector<std::string>{"O", "master"}));
  EXPECT_EQ(StopsSeenBy(log, "C"), (std::vector<std::string>{"C", "master"}));
  // Owners are on two buses and get Stop from each.
  std::string const stop = " got " + std::to_string(Protocol::G1::Codes::Stop) + " from  to ";
  EXPECT_EQ(log.CountOf("O" + stop), 2u);
  EXPECT_EQ(log.CountOf("C" + stop), 2u);
  EXPECT_EQ(log.CountOf("X" + stop), 1u);
  made.clear();
  EXPECT_EQ(log.alive.load(), 0);
}

// The owner's receiver thread is the child bus's "master": an owner that stops its child
// bus on its own thread ends that thread, and it is let go without waiting for itself.
TEST_F(ChildBusTest, AnOwnerThatStopsItsChildBusEndsItsOwnThread) {
  MakeOwner(bus, "O");
  BusObject* owner = Made(0);
  owner->Controller()->CreateInstance("Test.C", 0, "C");
  owner->handler = [](BusObject* self, IMessage* message) {
    if (message->GetKind() == 0x50009) self->Controller()->Stop();
  };
  owner->Send("O", 0x50009);
  EXPECT_TRUE(log.WaitFor(Entry("C", Protocol::G1::Codes::Stop, "", "")));
  EXPECT_TRUE(log.WaitFor(Entry("O", 0x50009, "O", "O")));
  bus->Stop();
  made.clear();
  // The owner's worker ends on its own; it holds the owner until then.
  auto const giveUp = std::chrono::steady_clock::now() + HangGuard;
  while (log.alive.load() != 0 && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
  EXPECT_EQ(log.alive.load(), 0);
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
